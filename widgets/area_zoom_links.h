#pragma once
// What the zoom factor boxes ask of the area zoom of the waveform. Filled by the area zoom when
// it is built; an empty entry means no area zoom: the factors read as the whole record (1) and
// requests do nothing.
#include <functional>

class kel_obj;

struct area_zoom_links {
    std::function<double()> get_hor_mul;
    std::function<void(int steps, bool notify)> step_hor_mul, step_ver_mul;
    std::function<void(bool notify, double factor)> set_hor_mul, set_ver_mul;
    // "zoom_top_adc" and "zoom_bottom_adc", each read through its cell's range check.
    std::function<double()> top_adc, bottom_adc;
    // Observers of "zoom_left_time"/"zoom_right_time" and of "zoom_top_adc"/"zoom_bottom_adc".
    std::function<void(kel_obj*)> bind_hor_cells, bind_ver_cells;
};
area_zoom_links& get_area_zoom_links();
