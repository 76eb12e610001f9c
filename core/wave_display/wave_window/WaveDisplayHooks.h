#pragma once
// What the frame composition and its window steps (wave_views.h) ask of parts of the
// instrument that are built elsewhere, and the overlays those parts draw into a window: one
// link per part that answers, each filled whole by one function beside that part and put in
// place in wave_display_hooks() when the part is connected, before the acquisition thread
// starts. An empty hook means the part does not exist yet and the composition takes the
// answer that is true without it (given with each link).
// Every hook runs on the acquisition thread inside the composition, under the window-list
// mutex and the window's "win_mtx"; none may take "mtx_lvgl". Overlay code that must change
// UI objects posts the change to the UI thread (wave_ui_queue()).
#include "core/wave_display/wave_window/wave_draw.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WaveWindow;

// A window with one of its active layers (0 main, 1 zoom).
struct WaveLayerTarget {
    WaveWindow* window;
    int layer;
    WaveRect rect;
};

// The acquisition, the channels and the acquisition loop the composition runs in: filled whole
// by wave_acquisition_links() (core/mso/wave_window_mso.cpp). Without them:
//   controllers_ready     true (the vertical and acquisition controllers exist)
//   zoom_on               false (no timebase zoom)
//   scan_or_roll          false
//   current_channel       0 (CH1)
//   channel_open          false (no channel shows data)
//   display_buffer        null (nothing to draw); draw_start gives column 0
//   channel_colour        the palette colour for CH1..CH4, white otherwise
//   current_scale_time_s  0
//   build_image           no image (build_zoom_image too); image_ratio 1; has_new_data false;
//                         model_colour: the SOA trace's yellow; acquisition_running false
//   frame_shown           nothing
//   run_unlocked          runs the function as it is (no "mtxMainThread" to give back)
struct WaveAcquisitionLinks {
    std::function<bool()> controllers_ready;
    std::function<bool()> zoom_on;
    std::function<bool()> scan_or_roll;
    std::function<int()> current_channel;
    std::function<bool(int id)> channel_open;
    // The channel's display column array (minima then maxima of `*columns` columns) for the
    // main record (zoom false) or the zoom record; null when there is none.
    std::function<const float*(int id, bool zoom, int* columns)> display_buffer;
    // The start column of the data in that buffer.
    std::function<long(int id, bool zoom)> draw_start;
    // The trace colour the composition draws a channel in.
    std::function<std::uint32_t(int id)> channel_colour;
    // Time per division of the current channel in seconds (cursor time defaults; 0 without).
    std::function<double()> current_scale_time_s;

    // The image step's sources. The display engine's image as rows of `width` words: 200
    // rows, or the XY image 200 x 200.
    std::function<bool(std::uint32_t* out, std::size_t capacity, int width, bool xy, bool pass_fail)> build_image;
    // Main image (main_width x 100) followed by the zoom image (zoom_width x 100).
    std::function<bool(std::uint32_t* out, std::size_t capacity, int main_width, int zoom_width, bool pass_fail)>
        build_zoom_image;
    // The display ratio of the main (zoom false) or the zoom image: the share of its 1000
    // columns that the screen's span fills (0 < r <= 1; anything else counts as 1). The image
    // step stretches the first 1000 x r columns over the layer.
    std::function<float(bool zoom)> image_ratio;
    // Whether a record was read since the SOA view last asked.
    std::function<bool()> has_new_data;
    // The colour the channel's vertical model holds (the SOA trace's).
    std::function<std::uint32_t(int id)> model_colour;
    // The FFT waterfall keeps its history depth while the acquisition runs.
    std::function<bool()> acquisition_running;

    // After a frame is handed over (the power control's first-frame notice).
    std::function<void()> frame_shown;
    // Runs fn with the acquisition iteration's "mtxMainThread" released.
    std::function<void(const std::function<void()>& fn)> run_unlocked;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveAcquisitionLinks;
        OSC_FILLS(controllers_ready);
        OSC_FILLS(zoom_on);
        OSC_FILLS(scan_or_roll);
        OSC_FILLS(current_channel);
        OSC_FILLS(channel_open);
        OSC_FILLS(display_buffer);
        OSC_FILLS(draw_start);
        OSC_FILLS(channel_colour);
        OSC_FILLS(current_scale_time_s);
        OSC_FILLS(build_image);
        OSC_FILLS(build_zoom_image);
        OSC_FILLS(image_ratio);
        OSC_FILLS(has_new_data);
        OSC_FILLS(model_colour);
        OSC_FILLS(acquisition_running);
        OSC_FILLS(frame_shown);
        OSC_FILLS(run_unlocked);
    }
};

// The display settings: filled whole by display_settings_links()
// (plugins/display/kel_display_control.cpp). The acquisition loop reads the persistence of a
// stopped acquisition here too. Without them: grid_type 0 (grid and centre cross),
// grid_brightness 50, wave_brightness 50, colour_temper false (only read to rebuild the palette
// when sweeping), stop_afterglow 0 (persistence off).
struct DisplaySettingsLinks {
    std::function<int()> grid_type;
    std::function<int()> grid_brightness;
    std::function<int()> wave_brightness;
    std::function<bool()> colour_temper;
    std::function<int()> stop_afterglow;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = DisplaySettingsLinks;
        OSC_FILLS(grid_type);
        OSC_FILLS(grid_brightness);
        OSC_FILLS(wave_brightness);
        OSC_FILLS(colour_temper);
        OSC_FILLS(stop_afterglow);
    }
};

// The measurement markers and the trend window: filled whole by meas_indicator_wave_links()
// (core/wave_display/MeasIndicator.cpp); without them no markers and no trend. `sources` gives
// the channel ids showing the two sources of the indicated measurement (-1 for none),
// `enabled` whether an analog window shows a source's id without holding it (the digital
// lines), `draw_markers` draws into a window that shows the first, the second or both.
struct WaveMeasureLinks {
    std::function<void(int* first, int* second)> sources;
    std::function<bool(int id)> enabled;
    std::function<void(WaveWindow&, bool first_shown, bool second_shown)> draw_markers;
    std::function<void(WaveWindow&, int id)> draw_trend;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveMeasureLinks;
        OSC_FILLS(sources);
        OSC_FILLS(enabled);
        OSC_FILLS(draw_markers);
        OSC_FILLS(draw_trend);
    }
};

// The FFT channels: filled whole by fft_wave_links() (plugins/math/fft_views.cpp); without them
// no FFT channel shows.
struct WaveFftLinks {
    // The trace: whether its source channel is open, whether its waterfall shows, the extra
    // traces (flag 2, 4, 8) and its buffers (0 the spectrum, 1.. the extras), and the markers.
    std::function<bool(int id)> source_open;
    std::function<bool(int id)> waterfall_on;
    std::function<int(int id)> extra_flags;
    std::function<const float*(int id, int which, int* columns)> buffer;
    std::function<void(WaveWindow&, int id)> draw_markers;
    // The waterfall: the newest history row and the waterfall mode (1 keeps a circular
    // history of 212 rows), the history depth to keep, a history row (1000 intensity bytes,
    // null past the history) and the palette.
    std::function<int(int id)> newest_row;
    std::function<int(int id)> waterfall_mode;
    std::function<void(int id, int depth)> set_history_depth;
    std::function<const std::uint8_t*(int id, int row)> row;
    std::function<const std::uint32_t*(int id)> palette;
    // The labels: the start, centre and end frequency texts, and the vertical-axis texts from
    // the top (at most eight are drawn).
    std::function<bool(int id, std::wstring out[3])> frequency_labels;
    std::function<std::vector<std::wstring>(int id)> axis_labels;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveFftLinks;
        OSC_FILLS(source_open);
        OSC_FILLS(waterfall_on);
        OSC_FILLS(extra_flags);
        OSC_FILLS(buffer);
        OSC_FILLS(draw_markers);
        OSC_FILLS(newest_row);
        OSC_FILLS(waterfall_mode);
        OSC_FILLS(set_history_depth);
        OSC_FILLS(row);
        OSC_FILLS(palette);
        OSC_FILLS(frequency_labels);
        OSC_FILLS(axis_labels);
    }
};

// One feature's overlay of the analog windows, drawn per layer: the logic analyzer's digital
// channels (la_wave_overlay(), core/wave_display/la_wave_overlay.cpp), the decoded buses
// (decode_wave_overlay(), plugins/decode/DecodeBusDraw.cpp), the navigation marks
// (navigation_wave_overlay(), plugins/navigation/navigation_wiring.cpp) and the search marks
// (search_wave_overlay(), plugins/search/search_mark.cpp). Empty: the feature draws nothing.
struct WaveOverlay {
    std::function<void(const WaveLayerTarget&)> draw;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveOverlay;
        OSC_FILLS(draw);
    }
};

// The pass/fail test: filled whole by pass_fail_wave_links() (plugins/pass_fail/
// pass_fail_links.cpp); without it the test is absent. On/off, the tested source, its 1000
// column results, whether this frame is skipped, and the status display's refresh (posted to
// the UI thread by the merge); for the image step, whether the test is on with an open channel
// as its source.
struct WavePassFailLinks {
    std::function<bool()> on;
    std::function<int()> source;
    std::function<std::uint8_t*()> columns;
    std::function<bool()> skip_frame;
    std::function<void()> refresh_status;
    std::function<bool()> on_open_source;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WavePassFailLinks;
        OSC_FILLS(on);
        OSC_FILLS(source);
        OSC_FILLS(columns);
        OSC_FILLS(skip_frame);
        OSC_FILLS(refresh_status);
        OSC_FILLS(on_open_source);
    }
};

// The pass/fail result window: filled by pass_fail_result_window_link()
// (ui/10_3_inch/pass_fail/pass_fail_windows.cpp). Its refresh while the window is open (true)
// carries out the stop actions then, in place of the test's own refresh_status; empty: the
// window does not exist.
struct PassFailResultWindowLink {
    std::function<bool()> refresh;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = PassFailResultWindowLink;
        OSC_FILLS(refresh);
    }
};

struct SoaPoint {
    double volts, amps;
};

// The SOA plot's ranges and mask, from the power analysis control.
struct SoaSettings {
    int voltage_channel = 0, current_channel = 1;
    double x_min = 0, x_max = 1, y_min = 0, y_max = 1;  // volts, amperes
    int mask_mode = 0;                                  // 0 limits, 1 polygon
    double v_max = 0, i_max = 0, p_max = 0;
    std::vector<SoaPoint> polygon;
};

// One channel's sample window with its conversion to volts (or amperes).
struct SoaChannelData {
    std::vector<float> samples;
    float scale = 0;  // units per code: volts per division / 500
    float zero = 2048;  // code of 0: recorded position + 2048
};

// The safe-operating-area view's sources, from the power analysis: filled whole by
// soa_view_sources() (ui/10_3_inch/power_analysis/power_analysis_wiring.cpp); without them no
// SOA plot. Its settings, a channel's samples, the test result reported and whether a report
// is asked for.
struct WaveSoaSources {
    std::function<bool(SoaSettings* out)> settings;
    std::function<bool(int ch, SoaChannelData* out)> channel;
    std::function<void(bool pass)> report;
    std::function<bool()> report_requested;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveSoaSources;
        OSC_FILLS(settings);
        OSC_FILLS(channel);
        OSC_FILLS(report);
        OSC_FILLS(report_requested);
    }
};

// The XY markers' and cursor points' sources, from the cursors: filled whole by
// cursor_view_sources() (ui/10_3_inch/cursor/cursor_links.cpp); without them no markers.
struct WaveCursorSources {
    // XY mode: the XY channels, the record index of cursor A (0) and B (1), a channel's sample
    // at a record index corrected to its present position (false without), its position.
    std::function<bool(int* x_channel, int* y_channel)> xy_sources;
    std::function<int(int cursor)> cursor_index;
    std::function<bool(int ch, int index, float* code)> sample_at;
    std::function<int(int ch)> channel_position;
    // Cursor crossing points: shown with type 0, the mask of cursor sources, and a crossing
    // of a cursor with a source as a screen column and code. The crossing is asked while the
    // window is drawn (the window list and the window held): it reads the window given.
    std::function<bool()> points_shown;
    std::function<std::uint32_t()> source_mask;
    std::function<bool(const WaveWindow& w, int cursor, int id, int* column, float* code)> crossing;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WaveCursorSources;
        OSC_FILLS(xy_sources);
        OSC_FILLS(cursor_index);
        OSC_FILLS(sample_at);
        OSC_FILLS(channel_position);
        OSC_FILLS(points_shown);
        OSC_FILLS(source_mask);
        OSC_FILLS(crossing);
    }
};

// The links the composition holds, one per part that answers. The window steps of
// wave_views.h (image, XY markers, SOA, cursor points, FFT waterfall and labels) are called
// directly.
struct WaveDisplayHooks {
    WaveAcquisitionLinks acquisition;
    DisplaySettingsLinks display;
    WaveMeasureLinks measure;
    WaveFftLinks fft;
    WaveOverlay logic_analyzer;
    WaveOverlay decode_buses;
    WaveOverlay navigation_marks;
    WaveOverlay search_marks;
    WavePassFailLinks pass_fail;
    PassFailResultWindowLink pass_fail_result;
    WaveSoaSources soa;
    WaveCursorSources cursors;
};

// The program's links.
WaveDisplayHooks& wave_display_hooks();
// The pass/fail status refresh of the UI thread: the result window's when it is open, else the
// test's own.
void refresh_pass_fail_status();
