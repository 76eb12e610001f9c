#pragma once
// What the waveform windows (main, math, FFT and XY) ask of the window families that join
// later, one struct per family, each filled whole by one function in that family's folder. An
// empty entry gives the answer that holds while that family is absent: cursors off, type 0,
// nothing together, timebase mode YT, cursor indexes 300 and 700; no measurement area; no
// math windows of their own and no advanced math range; no settings window to open.
#include <functional>

#include "runtime_utils/hook_members.h"

class kel_obj;

// The cursors.
struct cursor_dock_links {
    std::function<int()> cursor_on_off;   // "current_on_off"
    std::function<int()> cursor_type;     // "cursor_type": 0 X, 1 Y, 2 both
    std::function<bool()> cursor_together;
    std::function<int()> timebase_mode;  // 1 is XY
    std::function<int(int src)> xa_index;
    std::function<int(int src)> xb_index;
    // Moves X cursor A or B by points for the source (and the other one when together).
    std::function<void(int points, int src)> move_xa;
    std::function<void(int points, int src)> move_xb;
    // Makes the handles observers of the cursor cells: visibility (on/off and type), focus (the
    // line the knobs move) and position (the cursor positions and X mode).
    std::function<void(kel_obj* visibility, kel_obj* focus, kel_obj* position)> bind_cursor_handles;
    // Every waveform window repositions its handles.
    std::function<void()> notify_update_pos;
    // The XY cursor lines as ADC codes (line 0 A, 1 B), 1048 and 3048 without the cursors; a
    // move by codes of one XY handle (0 X-A, 1 X-B, 2 Y-A, 3 Y-B), which repositions every
    // window's handles.
    std::function<int(bool y_axis, int line)> xy_code;
    std::function<void(int handle, int codes)> move_xy;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = cursor_dock_links;
        OSC_FILLS(cursor_on_off);
        OSC_FILLS(cursor_type);
        OSC_FILLS(cursor_together);
        OSC_FILLS(timebase_mode);
        OSC_FILLS(xa_index);
        OSC_FILLS(xb_index);
        OSC_FILLS(move_xa);
        OSC_FILLS(move_xb);
        OSC_FILLS(bind_cursor_handles);
        OSC_FILLS(notify_update_pos);
        OSC_FILLS(xy_code);
        OSC_FILLS(move_xy);
    }
};
cursor_dock_links& get_cursor_dock_links();

// The measurement's gate between the X cursors.
struct meas_dock_links {
    std::function<bool()> meas_area_on;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = meas_dock_links;
        OSC_FILLS(meas_area_on);
    }
};
meas_dock_links& get_meas_dock_links();

// The math and FFT channels. One struct for the main window and the others: the math family
// answers both from one folder, and the main window is a waveform window itself.
struct math_dock_links {
    // 1 while math channels are shown in windows of their own; the main window observes that cell.
    std::function<int()> math_indep_win;
    std::function<void(kel_obj* window)> bind_math_indep_win;
    // MATH channel id open with math type 1 and its advanced range on.
    std::function<bool(int math_id)> math_range_on;
    // Opens the settings window of a math (4..7) or FFT (12..15) channel, or turns the open one
    // to that channel.
    std::function<void(int channel)> open_math_settings, open_fft_settings;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = math_dock_links;
        OSC_FILLS(math_indep_win);
        OSC_FILLS(bind_math_indep_win);
        OSC_FILLS(math_range_on);
        OSC_FILLS(open_math_settings);
        OSC_FILLS(open_fft_settings);
    }
};
math_dock_links& get_math_dock_links();

// The reference waveforms.
struct storage_dock_links {
    // Opens the settings window of a reference channel (8..11), or turns the open one to it.
    std::function<void(int channel)> open_ref_settings;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = storage_dock_links;
        OSC_FILLS(open_ref_settings);
    }
};
storage_dock_links& get_storage_dock_links();
