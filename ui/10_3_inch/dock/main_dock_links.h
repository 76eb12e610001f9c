#pragma once
// What the main waveform window asks of the window families that join later, one struct per
// family, each filled whole by one function in that family's folder: the zoomed area, the
// trigger area drawing, the DIGITAL_SET window, and the overlays each family puts on the
// window's background. An empty entry gives the answer that holds while that family is absent.
// The math family's answers, which the other waveform windows share, are in wave_dock_links.h.
//
// An overlay is created on the window's background once the window is built (create_overlay)
// and kept fitted to the window's overlay_rect after each layout (layout_overlay). The window
// creates and fits the families' overlays in one fixed order, that of the structs below
// (kel_main_dock_win.cpp, for_each_overlay_family): each lies over the ones before it.
#include <cstdint>
#include <functional>

#include "runtime_utils/hook_members.h"

class kel_main_dock_win;
class kel_obj;

// The zoomed area: times in seconds, voltages in the channel's unit, positions in wave points
// and ADC codes; multipliers of 1 and a full-screen area without it.
struct area_dock_links {
    std::function<double()> zoom_left_time, zoom_right_time;
    std::function<double()> zoom_top_voltage, zoom_bottom_voltage;
    std::function<double()> hor_mul, ver_mul;
    std::function<int()> zoom_left_pos, zoom_right_pos, zoom_top_adc, zoom_bottom_adc;
    std::function<void(int steps)> move_hor, move_ver;
    // The histogram view and the zoom marker over the waveform area.
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = area_dock_links;
        OSC_FILLS(zoom_left_time);
        OSC_FILLS(zoom_right_time);
        OSC_FILLS(zoom_top_voltage);
        OSC_FILLS(zoom_bottom_voltage);
        OSC_FILLS(hor_mul);
        OSC_FILLS(ver_mul);
        OSC_FILLS(zoom_left_pos);
        OSC_FILLS(zoom_right_pos);
        OSC_FILLS(zoom_top_adc);
        OSC_FILLS(zoom_bottom_adc);
        OSC_FILLS(move_hor);
        OSC_FILLS(move_ver);
        OSC_FILLS(create_overlay);
        OSC_FILLS(layout_overlay);
    }
};
area_dock_links& get_area_dock_links();

// The strips of the decode buses, dragged to place each bus's trace.
struct decode_dock_links {
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = decode_dock_links;
        OSC_FILLS(create_overlay);
        OSC_FILLS(layout_overlay);
    }
};
decode_dock_links& get_decode_dock_links();

// The search's count of found events.
struct search_dock_links {
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = search_dock_links;
        OSC_FILLS(create_overlay);
        OSC_FILLS(layout_overlay);
    }
};
search_dock_links& get_search_dock_links();

// The main screen's playback speed indicator (direction and speed of the navigation or the
// mark playback).
struct main_ui_dock_links {
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = main_ui_dock_links;
        OSC_FILLS(create_overlay);
        OSC_FILLS_NOT(layout_overlay, "the speed readout is placed once, when created");
    }
};
main_ui_dock_links& get_main_ui_dock_links();

// The trigger's slew-rate badge and region-trigger zones, and the trigger area a drawn
// rectangle (background pixels) is handed to.
struct trigger_dock_links {
    std::function<void(int x0, int y0, int x1, int y1)> set_trigger_area;
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = trigger_dock_links;
        OSC_FILLS(set_trigger_area);
        OSC_FILLS(create_overlay);
        OSC_FILLS(layout_overlay);
    }
};
trigger_dock_links& get_trigger_dock_links();

// The bottom bar's channel marks on the window.
struct bott_bar_dock_links {
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bott_bar_dock_links;
        OSC_FILLS(create_overlay);
        OSC_FILLS_NOT(layout_overlay, "the channel marks follow the window themselves");
    }
};
bott_bar_dock_links& get_bott_bar_dock_links();

// The timing analysis's totals in the window's corner while an analysis is on; and the window
// made an observer of "analyze_state", so that a start or stop of an analysis refreshes it.
struct timing_analyze_dock_links {
    std::function<void(kel_main_dock_win*)> create_overlay, layout_overlay;
    std::function<void(kel_obj* window)> bind_analyze_state;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = timing_analyze_dock_links;
        OSC_FILLS(create_overlay);
        OSC_FILLS(layout_overlay);
        OSC_FILLS(bind_analyze_state);
    }
};
timing_analyze_dock_links& get_timing_analyze_dock_links();

// The DIGITAL_SET window takes the knobs while it is open.
struct digital_dock_links {
    std::function<bool()> digital_set_open;
    std::function<void(uint32_t key)> digital_handle_knob;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = digital_dock_links;
        OSC_FILLS(digital_set_open);
        OSC_FILLS(digital_handle_knob);
    }
};
digital_dock_links& get_digital_dock_links();
