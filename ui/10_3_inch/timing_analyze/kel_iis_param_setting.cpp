#include "ui/10_3_inch/timing_analyze/kel_iis_param_setting.h"

#include <algorithm>

#include "plugins/timing_analyze/bus_analyzers.h"
#include "data/lvgl_interface/kel_widget_title.h"

namespace {
constexpr double kNano = 1e-9;

IIS_Analyzer& iis() { return *IIS_Analyzer::instance(); }

#define ROW(kind, cell, def, lo, hi, ...) ANALYZE_LIMIT_ROW(iis, kind, cell, def, lo, hi, __VA_ARGS__)
// In item order: the Menu.txt entries of "IIS_PARAM" and the cells.
const analyze_limit_row kRows[kel_iis_param_setting::kItems] = {
    ROW(Level, level, 3.3, 0, 1010),
    ROW(Level, vih_max, 3.8, 3.3, 1010),
    ROW(Level, vih_min, 2.31, 1.65, 3.3),
    ROW(Level, vil_max, 0.99, 0.01, 1.65),
    ROW(Level, vil_min, -0.5, -10, -0.01),
    ROW(Time, jitter, 1e-4, 1e-9, 1),
    ROW(Time, high_time, 1.6e-7, 1e-9, 1),
    ROW(Time, low_time, 1.6e-7, 1e-9, 1),
    ROW(Time, rising_time, 1e-7, 1e-9, 1),
    ROW(Time, falling_time, 1e-7, 1e-9, 1),
    ROW(Time, setup_time, 6e-8, 1e-9, 1),
    ROW(Time, hold_time, 1e-9, 1e-9, 1),
    ROW(Time, hold_time_delay, 5e-4, 1e-9, 1),
    ROW(Time, delay_max, 8e-8, -0.999, 1),
    ROW(Time, delay_min, -8e-8, -1, 0.999),
    ROW(Level, overshoot, 0.7, 0.01, 1000),
    ROW(Level, monot, 0.4, 0.01, 1000),
    ROW(Percent, high_thres, 70, 30, 90),
    ROW(Percent, mid_thres, 50, 20, 80),
    ROW(Percent, low_thres, 30, 10, 70),
};
#undef ROW
} // namespace

kel_iis_param_setting::kel_iis_param_setting(kel_obj* parent)
    : kel_analyze_limit_page(parent, "IIS_PARAM", kRows, kItems) {
    lv = level_items{LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, 0.001};
    // Four rows of five, each 20 pixels below the first box of the row before.
    int16_t y = 0;
    for (int first = LEVEL; first < kItems; first += 5) {
        place_row({first, first + 1, first + 2, first + 3, first + 4}, 10, y);
        y = (int16_t)(box(first)->get_y2() + 20);
    }
    fit_height();
    update_all();
}

void kel_iis_param_setting::load_defaults() { iis().load_default_limits(); }

double kel_iis_param_setting::rule(int item, double v) {
    // The thresholds keep their spacings in single precision, as the cells hold them.
    const float f = (float)v, high = (float)value(HIGH_THRES), mid = (float)value(MID_THRES),
                low = (float)value(LOW_THRES);
    switch (item) {
    case DELAY_MAX: return std::max(v, value(DELAY_MIN) + kNano);
    case DELAY_MIN: return std::min(v, value(DELAY_MAX) - kNano);
    case HIGH_THRES: return std::max(std::max(f, low + 10.0f), mid + 1.0f);
    case MID_THRES: return std::max(std::min(f, high - 1.0f), low + 1.0f);
    case LOW_THRES: return std::min(std::min(f, mid - 1.0f), high - 10.0f);
    default: return level_rule(item, v);
    }
}

void kel_iis_param_setting::on_update(int item) {
    if (item == DELAY_MAX)
        set_box_range(DELAY_MIN, std::min(value(DELAY_MAX) - kNano, 0.999), -1);
    else if (item == DELAY_MIN)
        set_box_range(DELAY_MAX, 1, std::max(value(DELAY_MIN) + kNano, -0.999));
    level_update(item);
}
