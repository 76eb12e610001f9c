#pragma once
// The open waveform exports: the .bsv file (a short text head and 16-bit codes, also loadable
// by the signal generator) and CSV tables of analog channels (read in chunks straight from
// the acquisition memory), of a math channel and of the digital channels. Every CSV begins
// with a UTF-8 byte-order mark.
//
// Results: 0 done, 1 cancelled (the keep-going flag was cleared; finished rows stay), 2 the
// medium is full (the partial file removed), -1 any other failure, -3 the folder is missing.
// The writers run on the waveform-save task's thread and take "mtxMainThread" while they read.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime_utils/hook_members.h"

// Where the exports reach the acquisition memory and its run state; an empty entry takes the
// instrument's own (tests put fakes in).
struct WaveExportIo {
    // Points one acquisition holds for an x-scale index.
    std::function<std::int64_t(int xscale_index)> depth;
    // count codes of an analog channel from point offset; the count read.
    std::function<int(int ch, int count, std::int64_t offset, std::uint16_t* out)> read_analog;
    // count digital words from the record's start; false on failure.
    std::function<bool(std::uint32_t* out, int count)> read_digital;
    // The digital channels are on.
    std::function<bool()> digital_active;
    // Which bytes of the digital word are shown (D0..D7, D8..D15).
    std::function<void(bool* low, bool* high)> digital_bytes;
    // Cursor measurement shown with cursor type 0: the record indexes of cursors A and B.
    std::function<bool(int ch, std::int16_t* a, std::int16_t* b)> cursor_range;
    std::function<void()> stop_acquisition;
    std::function<void()> restart_acquisition;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveExportIo;
        OSC_FILLS_NOT(depth, "a seam for tests: empty, the export asks the acquisition for the depth itself");
        OSC_FILLS_NOT(read_analog, "a seam for tests: empty, the export reads the acquisition record itself");
        OSC_FILLS(read_digital);
        OSC_FILLS(digital_active);
        OSC_FILLS(digital_bytes);
        OSC_FILLS(cursor_range);
        OSC_FILLS_NOT(stop_acquisition, "a seam for tests: empty, the export stops the FPGA acquisition itself");
        OSC_FILLS_NOT(restart_acquisition, "a seam for tests: empty, the export restarts the FPGA acquisition itself");
    }
};
WaveExportIo& wave_export_io();

inline constexpr int kExportChunk = 25000;
// A writer's result when the memory holds no record of a channel it was to write (a channel
// switched on after the acquisition stopped): no file, and the reason told apart from a write
// the medium refused.
inline constexpr int kSaveNoRecord = 3;

// Waits until the channels a writer reads hold the record of the current settings (ids 0..3
// analog, 16 digital; others hold their own), looking under "mtxMainThread", which the
// acquisition thread holds while it reads. 0 when they do, 1 when the keep-going flag was
// cleared, kSaveNoRecord when the acquisition is stopped without them or none came within
// 20 s. writer names the save in the log.
int wait_for_records(const std::vector<std::uint16_t>& channels, const std::atomic<bool>* keep_going,
                     const char* writer);

int save_wave_bsv(const std::string& dir, const std::string& name, int channel);
// The .bsv head and point block of count codes; what save_wave_bsv writes. volts_per_div is
// the channel's scale; min and max come from the samples.
std::string bsv_head_text(const float* samples, int count, int channel, double volts_per_div,
                          double min, double max);

// The header of the rows; dt and t0 (ps) for the rows.
std::string csv_head_text(const std::vector<std::uint16_t>& channels, double* dt, double* t0);
int save_wave_csv(const std::string& dir, const std::string& name, const std::vector<std::uint16_t>& channels,
                  std::atomic<bool>* keep_going);
int save_math_wave_csv(const std::string& dir, const std::string& name, const std::vector<std::uint16_t>& channels);
int save_digital_csv(const std::string& dir, const std::string& name, std::atomic<bool>* keep_going);
std::string format_sample_value(int channel, bool comma, float code);
