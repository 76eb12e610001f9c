#pragma once
// What the frame composition asks of parts of the instrument that are built elsewhere, and
// the overlays those parts draw into a window. Each part fills its hooks when it is created,
// before the acquisition thread starts; an empty hook means the part does not exist yet and
// the composition takes the answer that is true without it:
//   controllers_ready     true (the vertical and acquisition controllers exist)
//   zoom_on               false (no timebase zoom)
//   scan_or_roll          false
//   current_channel       0 (CH1)
//   channel_open          false (no channel shows data)
//   display_buffer        null (nothing to draw); draw_start gives column 0
//   channel_colour        the palette colour for CH1..CH4, white otherwise
//   grid_type             0 (grid and centre cross), grid_brightness 50
//   wave_brightness       50, colour_temper false (only read to rebuild the palette when
//                         sweeping)
//   draw_image            true without drawing (the acquired image arrives with its part)
//   pass_fail_*           pass/fail absent
//   frame_shown           nothing
//   run_unlocked          runs the function as it is (no "mtxMainThread" to give back)
// Every hook runs on the acquisition thread inside the composition, under the window-list
// mutex and the window's "win_mtx"; none may take "mtx_lvgl". Overlay code that must change
// UI objects posts the change to the UI thread (wave_ui_queue()).
#include "core/wave_display/wave_window/wave_draw.h"

#include <cstdint>
#include <functional>

class WaveWindow;

// A window with one of its active layers (0 main, 1 zoom).
struct WaveLayerTarget {
    WaveWindow* window;
    int layer;
    WaveRect rect;
};

struct WaveDisplayHooks {
    // Controllers and acquisition state.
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
    std::function<std::uint32_t(int id)> channel_colour;
    // Time per division of the current channel in seconds (cursor time defaults; 0 without).
    std::function<double()> current_scale_time_s;

    // Display settings.
    std::function<int()> grid_type;
    std::function<int()> grid_brightness;
    std::function<int()> wave_brightness;
    std::function<bool()> colour_temper;

    // Steps of the waveform views (image, XY, SOA, FFT) and the trend window.
    std::function<bool(WaveWindow&)> draw_image;
    std::function<void(WaveWindow&)> draw_xy_markers;
    std::function<void(WaveWindow&)> draw_soa;
    std::function<void(WaveWindow&, int id)> draw_trend;
    std::function<void(WaveWindow&)> draw_cursor_points;
    std::function<void(WaveWindow&)> draw_fft_labels;
    // FFT channel: whether its source channel is open, whether its waterfall shows, the
    // extra traces (flag 2, 4, 8) and its buffers (0 the spectrum, 1.. the extras), the
    // waterfall into the upper half and the markers.
    std::function<bool(int id)> fft_source_open;
    std::function<bool(int id)> fft_waterfall_on;
    std::function<int(int id)> fft_extra_flags;
    std::function<const float*(int id, int which, int* columns)> fft_buffer;
    std::function<void(WaveWindow&, int id, const WaveRect& upper)> draw_waterfall;
    std::function<void(WaveWindow&, int id)> draw_fft_markers;

    // Overlays of the analog windows, per layer.
    std::function<void(const WaveLayerTarget&)> draw_logic_analyzer;
    std::function<void(const WaveLayerTarget&)> draw_decode_buses;
    std::function<void(const WaveLayerTarget&)> draw_navigation_marks;
    std::function<void(const WaveLayerTarget&)> draw_search_marks;
    // Measurement markers: the channel ids showing the two sources of the indicated measurement
    // (-1 for none), whether an analog window shows a source's id without holding it (the
    // digital lines), and the drawing into a window that shows the first, the second or both.
    std::function<void(int* first, int* second)> measure_sources;
    std::function<bool(int id)> measure_enabled;
    std::function<void(WaveWindow&, bool first_shown, bool second_shown)> draw_measure_markers;

    // Pass/fail test: on/off, the tested source, its 1000 column results, whether this frame
    // is skipped, and the status display's refresh (posted to the UI thread by the merge).
    std::function<bool()> pass_fail_on;
    std::function<int()> pass_fail_source;
    std::function<std::uint8_t*()> pass_fail_columns;
    std::function<bool()> pass_fail_skip_frame;
    std::function<void()> pass_fail_refresh_status;
    // The pass/fail result window's refresh while it is open (true): it carries out the stop
    // actions then, in place of pass_fail_refresh_status.
    std::function<bool()> pass_fail_result_refresh;

    // After a frame is handed over (the power control's first-frame notice).
    std::function<void()> frame_shown;
    // Runs fn with the acquisition iteration's "mtxMainThread" released.
    std::function<void(const std::function<void()>& fn)> run_unlocked;
};

// The program's hooks.
WaveDisplayHooks& wave_display_hooks();
// The pass/fail status refresh of the UI thread: the result window's when it is open, else the
// test's own.
void refresh_pass_fail_status();
