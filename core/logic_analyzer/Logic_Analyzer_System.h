#pragma once
// The working side of the digital channels: thresholds and group enables into the hardware
// (slot 28, "logic_analyzer_hw_sync"), the sampled words read after each acquisition, their
// compression to the 1000 screen columns and the decoding of the two parallel buses.
//
// Sample word (uint32): bit c (0..15) is the level of D<c>, bits 16..23 the third stream;
// 0xFFFFFFFF is no data. Display words: word k (0..999) is the AND of the samples of column k,
// word 1000 + k their OR. Bus records {start, end, value}; a record whose end is 0 ends a
// list. The per-timebase buffers live here beside the acquisition core's record of id 16,
// whose data-valid flag and mappings they follow.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "runtime_utils/hook_members.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class hw_interface;

struct LaBusRecord {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t value = 0;
};

constexpr int LA_SAMPLE_WORDS = 25064;
constexpr int LA_DISPLAY_WORDS = 2000;
constexpr int LA_COLUMNS = 1000;
constexpr int LA_DISPLAY_RECORDS = 1000;
constexpr int LA_RAW_RECORDS = 25000;
constexpr int LA_STREAM_WORDS = 50064;
constexpr std::uint32_t LA_NO_DATA = 0xFFFFFFFFu;
constexpr int LA_RECORD_ID = 16;

// The settings one bus decode runs with.
struct LaBusDecodeSettings {
    int first = 0, last = -1;      // member span (get_bus_channel_span)
    int clock = 18;                // clock channel 0..17, above: clockless
    int clock_edge = 0;            // 0 rising, 1 falling
    int bit_order = 0;
    int bit_width = 8;
    int jitter = 0;                // J: points a clockless value must hold
};

// What the system needs of the hardware and of the core; empty members are absent.
struct LaSystemLinks {
    std::function<bool()> has_dac;
    std::function<void(int output, int code)> dac;
    std::function<void(std::uint16_t reg, std::uint16_t value)> write_reg;
    std::function<bool()> calibrating;
    std::function<void(int ms)> sleep_ms;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = LaSystemLinks;
        OSC_FILLS(has_dac);
        OSC_FILLS(dac);
        OSC_FILLS(write_reg);
        OSC_FILLS(calibrating);
        OSC_FILLS(sleep_ms);
    }
};

LaSystemLinks la_system_core_links();

// The links of the process's system (the one logic_analyzer_system_init creates), filled with
// la_system_core_links when it is created.
LaSystemLinks& la_system_links();

// What the system asks of the protocol decoder: its level-0 comparator of CH1/CH2 written
// again (the digital thresholds share the comparator DAC). Empty: no decoder.
struct LaSystemDecodeLinks {
    std::function<void(int ch, int level)> decode_threshold;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = LaSystemDecodeLinks;
        OSC_FILLS(decode_threshold);
    }
};

// The decoder links of the process's system, filled by the decoder (la_decode_threshold_links(),
// plugins/decode/DecodeSystem.h).
LaSystemDecodeLinks& la_system_decode_links();

// The digital record (channel 16) mapped onto the 1000 screen columns of the main timebase, for
// the decode controller's frame centring: the stored record when the acquisition is stopped,
// else the record the current settings make. False when there is no mapping.
bool la_zoom_info(bool stopped, DATA_ZOOM_INFO* record, DATA_ZOOM_INFO* screen);

class Logic_Analyzer_System {
public:
    explicit Logic_Analyzer_System(Logic_Analyzer_Control* control = nullptr, LaSystemLinks links = la_system_core_links(),
                                   LaSystemDecodeLinks decode = {});
    // A system answering through links kept elsewhere (the process's la_system_links and
    // la_system_decode_links).
    Logic_Analyzer_System(Logic_Analyzer_Control* control, LaSystemLinks* shared, LaSystemDecodeLinks* shared_decode);
    Logic_Analyzer_System(const Logic_Analyzer_System&) = delete;
    Logic_Analyzer_System& operator=(const Logic_Analyzer_System&) = delete;

    Logic_Analyzer_Control* get_controller() const { return control_; }
    void set_links(LaSystemLinks l) { *links_ = std::move(l); }

    // Slot 28.
    void logic_analyzer_hw_sync();
    // After a normal acquisition while the analyzer is on.
    int read_la_data(bool running, bool new_data, bool recompute);
    // After the transformation: display words and bus records of the main (and zoom) timebase.
    void build_la_display();
    // Scan and roll: T new points, S of them skipped, into a buffer of N words.
    void read_la_scan(int gap, int capacity, int total, int skip, bool append, bool* full);
    // Export: count words of the current acquisition, from its first record point, into dst
    // (words past the record stay no data); 1 when read, 0 otherwise.
    int read_la_samples(std::uint32_t* dst, int count, int opt_a, int opt_b);
    // The remote raw read: count sample words of the main timebase (the words the bus decoders
    // take, see source_mapping) from word `start` on (analyzer 0); 1 when read, 0 when the
    // record, the window or the read is not there.
    int read_memory(int la, std::uint32_t* dst, int count, int opt, std::int64_t start);
    // The record is gone (a run request cleared the acquisition): no data until the next
    // acquisition, its samples and display words without data.
    void clear_data();

    bool data_valid() const;
    const std::uint32_t* sample_words(bool zoom) const { return tb_[zoom].samples.data(); }
    std::uint32_t* sample_words(bool zoom) { return tb_[zoom].samples.data(); }
    const std::uint32_t* display_words(bool zoom) const { return tb_[zoom].display.data(); }
    const DATA_ZOOM_INFO& display_mapping(bool zoom) const { return tb_[zoom].display_map; }
    const DATA_ZOOM_INFO& source_mapping(bool zoom) const { return tb_[zoom].source; }
    LaBusRecord* get_la_bus_records(int bus);
    LaBusRecord* get_la_bus_zoom_records(int bus);
    LaBusRecord* get_la_bus_raw_records(int bus);

    // --- the arithmetic, on its own for tests and benchmarks
    static void fill_display_words(const std::uint32_t* samples, const DATA_ZOOM_INFO& d, std::uint32_t* words);
    // J of a clockless bus: trunc((jitter_time x 6400 + T - 1) / T), T in ps per point.
    static int jitter_points(bool suppression, int jitter_time, double sample_ps);
    // Decodes input words over [m.Left, m.Right) into out (cleared first, cap records).
    static int decode_bus(const std::uint32_t* input, const DATA_ZOOM_INFO& m, const LaBusDecodeSettings& s,
                          LaBusRecord* out, int cap);
    // Sample-mode records converted to columns of the display mapping.
    static int raw_to_display(const LaBusRecord* raw, int n, const DATA_ZOOM_INFO& m, bool clockless,
                              LaBusRecord* out, int cap);
    static std::uint32_t extract(std::uint32_t word, const LaBusDecodeSettings& s);
    // The scan read of `total` points from the latched FIFO take (selects 13..15 into the
    // three streams) and their sample words from point `skip` on; a group that is off reads 0.
    static void read_scan_points(hw_interface* h, bool running, bool l8, bool h8, int total, int skip,
                                 std::array<std::vector<std::uint16_t>, 3>& streams, std::vector<std::uint32_t>* out);

private:
    struct Timebase {
        std::vector<std::uint32_t> samples = std::vector<std::uint32_t>(LA_SAMPLE_WORDS, LA_NO_DATA);
        std::vector<std::uint32_t> display = std::vector<std::uint32_t>(LA_DISPLAY_WORDS, LA_NO_DATA);
        DATA_ZOOM_INFO source;
        DATA_ZOOM_INFO display_map;
    };
    struct BusRecords {
        std::vector<LaBusRecord> main = std::vector<LaBusRecord>(LA_DISPLAY_RECORDS);
        std::vector<LaBusRecord> zoom = std::vector<LaBusRecord>(LA_DISPLAY_RECORDS);
        std::vector<LaBusRecord> raw = std::vector<LaBusRecord>(LA_RAW_RECORDS);
    };

    bool source_mapping(bool zoom, bool running);
    int read_timebase(bool zoom);
    // count sample words from point `skip` of the record window m; 1 when every stream was read.
    int read_window(const DATA_ZOOM_INFO& m, std::uint32_t* dst, int count, std::int64_t skip);
    void process_timebase(bool zoom);
    void decode_bus_for(int bus, bool zoom);
    LaBusDecodeSettings bus_settings(int bus, double sample_ps) const;

    Logic_Analyzer_Control* control_;
    LaSystemLinks own_links_;
    LaSystemLinks* links_;
    LaSystemDecodeLinks own_decode_links_;
    LaSystemDecodeLinks* decode_links_;
    std::array<std::vector<std::uint16_t>, 3> streams_;
    std::vector<std::uint32_t> scan_words_;  // the points of one scan read
    Timebase tb_[2];
    BusRecords bus_[LA_BUS_COUNT];
    bool have_last_ = false;
    int last_l8_ = 0, last_h8_ = 0;
};

// Creates the system (and with it the controller), publishes it, synchronises the group
// flags and sets DAC output 2; 1.
int logic_analyzer_system_init();
// The system; before logic_analyzer_system_init it logs and aborts.
Logic_Analyzer_System* get_logic_analyzer_system();
// Null before creation.
Logic_Analyzer_System* logic_analyzer_system_instance();
// After the settings load: the probe's state read, the digital groups following the stored
// channel states, and a stored "on" applied through the controller's switch.
void la_apply_stored_state();
