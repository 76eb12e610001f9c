#include "ui/10_3_inch/timing_analyze/kel_reset_param_setting.h"

#include "plugins/timing_analyze/bus_analyzers.h"
#include "data/lvgl_interface/kel_widget_title.h"

namespace {
Reset_Analyzer& reset() { return *Reset_Analyzer::instance(); }

#define ROW(kind, cell, def, lo, hi, ...) ANALYZE_LIMIT_ROW(reset, kind, cell, def, lo, hi, __VA_ARGS__)
// In item order: the Menu.txt entries of "RESET_PARAM" and the cells. The time-out minimum's
// keyboard offers 120 ms though the cell's own default is 112 ms.
const analyze_limit_row kRows[kel_reset_param_setting::kItems] = {
    ROW(Level, vdd, 3.3, 0.01, 1000),
    ROW(Level, voh_min, 2.54, 0.01, 1000),
    ROW(Level, vol_max, 0.4, 0.01, 1000),
    ROW(Time, rise_time, 1e-7, 1e-9, 1),
    ROW(Time, fall_time, 1e-7, 1e-9, 1),
    ROW(Time, pulse_width, 6e-6, 1e-9, 1),
    ROW(Time, wd_out_max, 0.3, 1e-9, 1),
    ROW(Time, wd_out_min, 0.12, 1e-9, 1),
    ROW(Time, mr_pulse_width, 1e-6, 1e-9, 1),
    ROW(Time, mr_delay, 1e-7, 1e-9, 1),
    ROW(Level, overshoot, 0.7, 0, 10),
    ROW(Level, monot, 0.4, 0, 10),
    ROW(Percent, threshold_high, 70, 20, 90, 0, 0, true),
    ROW(Percent, threshold_low, 30, 10, 80, 0, 0, true),
};
#undef ROW
} // namespace

kel_reset_param_setting::kel_reset_param_setting(kel_obj* parent)
    : kel_analyze_limit_page(parent, "RESET_PARAM", kRows, kItems) {
    build_widgets();
    fit_height();
    update_all();
}

void kel_reset_param_setting::build_widgets() {
    place_row({VDD, VOH_MIN, VOL_MAX, RISE, FALL}, 10, 10);
    place_row({PULSE_WIDTH, WD_OUT_MAX, WD_OUT_MIN, MR_PULSE_WIDTH, MR_DELAY}, 10, (int16_t)(box(VDD)->get_y2() + 20));
    place_row({OVERSHOOT, MONOT, THRESHOLD_HIGH, THRESHOLD_LOW}, box(PULSE_WIDTH)->get_x(),
              (int16_t)(box(PULSE_WIDTH)->get_y2() + 20));
}

void kel_reset_param_setting::load_defaults() { reset().load_default_limits(); }
