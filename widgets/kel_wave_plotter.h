#pragma once
// A small preview of one period of a wave table, drawn as a red line.
#include <vector>

#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"

class kel_wave_plotter : public kel_widget {
public:
    kel_wave_plotter(kel_obj* parent, int16_t width, int16_t height);
    // samples: signed 16-bit wave table values; phase in degrees. A plotter lower than 4 px, a
    // full scale below half the height or an empty table gives a flat line.
    void plot(const int16_t* samples, int sample_count, int full_scale, float phase_deg);
    void set_line_white();
    const std::vector<lv_point_t>& get_points() const { return points; }

    int16_t width, height;
    lv_obj_t* line = nullptr;
    std::vector<lv_point_t> points;
};
