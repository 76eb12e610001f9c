#include "ui/10_3_inch/timing_analyze/kel_iic_param_setting.h"

#include <algorithm>

#include "plugins/timing_analyze/bus_analyzers.h"
#include "data/lvgl_interface/kel_widget_title.h"

namespace {
constexpr double kNano = 1e-9;

IIC_Analyzer& iic() { return *IIC_Analyzer::instance(); }

#define ROW(kind, cell, def, lo, hi, ...) ANALYZE_LIMIT_ROW(iic, kind, cell, def, lo, hi, __VA_ARGS__)
// In item order: the Menu.txt entries of "IIC_PARAM" and the cells.
const analyze_limit_row kRows[iic_param_setting::kItems] = {
    ROW(Level, level, 3.3, 0.01, 1010),
    ROW(Level, vih_max, 3.8, 0.01, 1010),
    ROW(Level, vih_min, 2.31, 0.01, 1010),
    ROW(Level, vil_max, 0.99, 0.01, 1010),
    ROW(Level, vil_min, -0.5, -10, -0.01),
    ROW(Time, high_time_min, 4e-6, 1e-9, 1),
    ROW(Time, low_time_min, 4.7e-6, 1e-9, 1),
    ROW(Time, rising_time_max, 1e-6, 1e-9, 1),
    ROW(Time, rising_time_min, 0, 0, 0.999),
    ROW(Time, falling_time_max, 3e-7, 1e-9, 1),
    ROW(Time, falling_time_min, 0, 0, 0.999),
    ROW(Time, start_setup_time, 4.7e-6, 1e-9, 1),
    ROW(Time, start_hold_time, 4e-6, 1e-9, 1),
    ROW(Time, data_setup_time, 2.5e-7, 1e-9, 1),
    ROW(Time, data_hold_time_max, 3.45e-6, 1e-10, 1),
    ROW(Time, data_hold_time_min, 0, 0, 0.999),
    ROW(Time, stop_setup_time, 4e-6, 1e-9, 1),
    ROW(Time, buffer_time, 4.7e-6, 1e-9, 1),
    ROW(Frequency, frequency_deviation, 1000, -10000, 10000, 12, 7),
    ROW(Percent, threshold_high, 70, 20, 90),
    ROW(Percent, threshold_low, 30, 10, 80, 0, 0, true),
    ROW(Level, overshoot, 0.7, 0.01, 1000),
    ROW(Level, monot, 0.4, 0.01, 1000),
};
#undef ROW

// The minimum partnered with a maximum and the reverse (-1: none).
int partner(int item) {
    switch (item) {
    case iic_param_setting::RISE_MAX: return iic_param_setting::RISE_MIN;
    case iic_param_setting::RISE_MIN: return iic_param_setting::RISE_MAX;
    case iic_param_setting::FALL_MAX: return iic_param_setting::FALL_MIN;
    case iic_param_setting::FALL_MIN: return iic_param_setting::FALL_MAX;
    case iic_param_setting::HOLD_MAX: return iic_param_setting::HOLD_MIN;
    case iic_param_setting::HOLD_MIN: return iic_param_setting::HOLD_MAX;
    default: return -1;
    }
}
bool is_max(int item) {
    return item == iic_param_setting::RISE_MAX || item == iic_param_setting::FALL_MAX ||
           item == iic_param_setting::HOLD_MAX;
}
} // namespace

iic_param_setting::iic_param_setting(kel_obj* parent) : kel_analyze_limit_page(parent, "IIC_PARAM", kRows, kItems) {
    lv = level_items{LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, 0};
    // Rows of five (four in row 4); row 5 holds the thresholds, then overshoot and
    // monotonicity from the column of the bus free time. Each row starts 20 pixels below
    // the first box of the row before.
    int16_t y = 0;
    place_row({LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, VIL_MIN}, 10, y);
    y = (int16_t)(box(LEVEL)->get_y2() + 20);
    place_row({HIGH_TIME, LOW_TIME, RISE_MAX, RISE_MIN, FALL_MAX}, 10, y);
    y = (int16_t)(box(HIGH_TIME)->get_y2() + 20);
    place_row({FALL_MIN, START_SETUP, START_HOLD, DATA_SETUP, HOLD_MAX}, 10, y);
    y = (int16_t)(box(FALL_MIN)->get_y2() + 20);
    place_row({HOLD_MIN, STOP_SETUP, BUFFER, FREQ_DEVIATION}, 10, y);
    y = (int16_t)(box(HOLD_MIN)->get_y2() + 20);
    place_row({THRESHOLD_HIGH, THRESHOLD_LOW}, 10, y);
    place_row({OVERSHOOT, MONOT}, box(BUFFER)->get_x(), y);
    fit_height();
    update_all();
}

void iic_param_setting::load_defaults() { iic().load_default_limits(); }

double iic_param_setting::rule(int item, double v) {
    switch (item) {
    case THRESHOLD_HIGH: return std::max(v, value(THRESHOLD_LOW) + 10);
    case THRESHOLD_LOW: return std::min(v, value(THRESHOLD_HIGH) - 10);
    default:
        if (partner(item) >= 0)
            return is_max(item) ? std::max(v, value(partner(item)) + kNano) : std::min(v, value(partner(item)) - kNano);
        return level_rule(item, v);
    }
}

void iic_param_setting::on_update(int item) {
    if (partner(item) >= 0) {
        const double v = value(item);
        if (is_max(item))
            set_box_range(partner(item), std::min(v - kNano, 0.999), 0);
        else
            set_box_range(partner(item), 1, std::max(v + kNano, kNano));
    }
    level_update(item);
}
