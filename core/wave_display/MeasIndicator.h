#pragma once
// Where the selected measurement takes its value, drawn over the waveform: vertical lines at
// the sample positions and horizontal lines at the levels, in the waveform window of each of
// the item's two sources and in the source's colour; and the per-cycle trend curve of the trend
// item in the trend window. The frame composition calls it for every window it draws, after
// the waveform, on the acquisition thread.
//
// The item and its sources are stored as one word, so a frame never mixes the bytes of two
// settings. The library's positions and levels are read under meas_engine_mutex (the
// measurement thread rewrites them under it); the trend points come as a copy taken under it.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "meas_lib/meas_types.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class WaveWindow;

// An item with its two measurement sources (0..23; 8..23 the digital lines).
struct MeasIndicatorItem {
    std::uint8_t item = 56;  // 0..55, 56 none
    std::uint8_t src1 = 0;
    std::uint8_t src2 = 0;
};

// What the painter reads of the measurement settings, the cursors and the acquisition. Empty
// entries answer as absent: measurement off, switch off, no gate, no zoom, no description
// (nothing drawn for that source), white, no trend.
struct MeasIndicatorLinks {
    std::function<bool()> meas_on;
    std::function<bool()> indicator_switch;
    // The measurement range is the cursor gate (its edges: the X cursors of the source's window).
    std::function<bool()> gate_on;
    std::function<bool()> zoom_on;
    // The source's display description and whether it maps a record (false: a display trace).
    std::function<bool(int src, DATA_ZOOM_INFO* out, bool* record_based)> disp_info;
    // Colour of an analog, math or reference channel id (0..11).
    std::function<std::uint32_t(int ch)> colour;
    // A copy of the trend record while the trend is on: item, sources and points.
    std::function<bool(MeasIndicatorItem* item, std::vector<meas_cycle_entry>* points)> trend;
    // The library's positions and levels of the item; empty: the measurement library, under
    // meas_engine_mutex.
    std::function<bool(const MeasIndicatorItem& item, float x[4], float y[4])> positions;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasIndicatorLinks;
        OSC_FILLS(meas_on);
        OSC_FILLS(indicator_switch);
        OSC_FILLS(gate_on);
        OSC_FILLS(zoom_on);
        OSC_FILLS(disp_info);
        OSC_FILLS(colour);
        OSC_FILLS(trend);
        OSC_FILLS_NOT(positions, "a seam for tests: empty, the painter reads the measurement library under its mutex");
    }
};

class MeasIndicator {
public:
    static constexpr std::uint8_t kNoItem = 56;
    static constexpr std::uint8_t kLastItem = 55;
    static constexpr std::uint8_t kLastSource = 23;
    static constexpr std::uint32_t kDigitalColour = 0x3399FF;
    static constexpr int kTrendSlot = 21;

    // The one painter, created at core start-up and kept for the process.
    static MeasIndicator* create();
    static MeasIndicator* instance();

    MeasIndicatorLinks& links() { return links_; }

    void reset();
    void set_item(const MeasIndicatorItem& item);
    MeasIndicatorItem item() const { return unpack(item_.load()); }
    void set_trend_item(int slot, const MeasIndicatorItem& item);
    MeasIndicatorItem trend_item() const { return unpack(trend_.load()); }

    void set_windows(WaveWindow* a, WaveWindow* b);
    void set_window_a(WaveWindow* a);
    void set_window_b(WaveWindow* b);

    // The row of a level (ADC code) inside the rectangle, or -1 outside 0..height-1.
    static int code_to_row(const WaveRect& r, float code);
    // The column of a sample position of a source inside the rectangle, clamped 2 pixels inside
    // the edges (or inside the cursor gate of the source's stored window).
    int index_to_column(const WaveRect& r, int src, std::int64_t pos, bool digital);

    void draw();
    void draw_trend(int slot);

    static bool is_digital(std::uint8_t src) { return src >= 8 && src <= kLastSource; }
    // The channel id that shows a measurement source (16: the digital lines).
    static int channel_of(std::uint8_t src) { return src < 8 ? src : 16; }
    std::uint32_t colour_of(std::uint8_t src);

private:
    static std::uint32_t pack(const MeasIndicatorItem& i) { return i.item | i.src1 << 8 | std::uint32_t(i.src2) << 16; }
    static MeasIndicatorItem unpack(std::uint32_t w) {
        return {std::uint8_t(w & 0xFF), std::uint8_t(w >> 8 & 0xFF), std::uint8_t(w >> 16 & 0xFF)};
    }
    bool positions(const MeasIndicatorItem& item, float x[4], float y[4]);
    // The stored window that shows the source (the cursor gate's cells are that window's).
    const WaveWindow* window_of(int src) const;

    MeasIndicatorLinks links_;
    std::atomic<std::uint32_t> item_{kNoItem};
    std::atomic<std::uint32_t> trend_{kNoItem};
    WaveWindow* win_[2] = {nullptr, nullptr};
    WaveRect rect_[2];
};

// The painter's links into the frame composition (the markers of the indicated measurement in
// the windows that show its sources, the trend curve in the trend window) and the measurement
// control's hand-over of the indicated item, both filled whole and answering through the one
// painter (nothing before it is created).
struct WaveMeasureLinks;
WaveMeasureLinks meas_indicator_wave_links();
struct MeasIndicatorItemLink;
MeasIndicatorItemLink meas_indicator_item_link();
