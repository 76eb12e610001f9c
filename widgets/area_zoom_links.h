#pragma once
// What the zoom factor boxes ask of the area zoom of the waveform. Filled whole at start-up
// (area_zoom_program_links() in ui/10_3_inch/area_histogram/area_links.cpp); an empty entry
// means no area zoom: the factors read as the whole record (1) and requests do nothing.
#include <functional>

#include "runtime_utils/hook_members.h"

class kel_obj;

struct area_zoom_links {
    std::function<double()> get_hor_mul;
    std::function<void(int steps, bool notify)> step_hor_mul, step_ver_mul;
    std::function<void(bool notify, double factor)> set_hor_mul, set_ver_mul;
    // "zoom_top_adc" and "zoom_bottom_adc", each read through its cell's range check.
    std::function<double()> top_adc, bottom_adc;
    // Observers of "zoom_left_time"/"zoom_right_time" and of "zoom_top_adc"/"zoom_bottom_adc".
    std::function<void(kel_obj*)> bind_hor_cells, bind_ver_cells;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = area_zoom_links;
        OSC_FILLS(get_hor_mul);
        OSC_FILLS(step_hor_mul);
        OSC_FILLS(step_ver_mul);
        OSC_FILLS(set_hor_mul);
        OSC_FILLS(set_ver_mul);
        OSC_FILLS(top_adc);
        OSC_FILLS(bottom_adc);
        OSC_FILLS(bind_hor_cells);
        OSC_FILLS(bind_ver_cells);
    }
};
area_zoom_links& get_area_zoom_links();
