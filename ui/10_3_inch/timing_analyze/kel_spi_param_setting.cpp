#include "ui/10_3_inch/timing_analyze/kel_spi_param_setting.h"

#include <algorithm>

#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "data/lvgl_interface/kel_widget_title.h"

namespace {
SPI_Analyzer& spi() { return *SPI_Analyzer::instance(); }

#define ROW(kind, cell, def, lo, hi, ...) ANALYZE_LIMIT_ROW(spi, kind, cell, def, lo, hi, __VA_ARGS__)
// In item order: the Menu.txt entries of "SPI_PARAM" and the cells.
const analyze_limit_row kRows[kel_spi_param_setting::kItems] = {
    ROW(Level, level, 3.3, 0.01, 1000),
    ROW(Level, vih_max, 3.8, 0.01, 1010),
    ROW(Level, vih_min, 2.31, 0.01, 1010),
    ROW(Level, vil_max, 0.99, 0.01, 1010),
    ROW(Level, vil_min, -0.5, -10, -0.01),
    ROW(Time, high_time, 5e-9, 1e-9, 1),
    ROW(Time, low_time, 5e-9, 1e-9, 1),
    ROW(Time, rise_time, 2e-6, 1e-9, 1),
    ROW(Time, fall_time, 2e-6, 1e-9, 1),
    ROW(Time, cs_su, 5e-9, 1e-9, 1),
    ROW(Time, cs_hd, 2e-9, 1e-9, 1),
    ROW(Time, sdi_su, 2e-9, 1e-9, 1),
    ROW(Time, sdi_hd, 0, 0, 0.999),
    ROW(Time, sdo_avl, 1e-6, 1e-9, 1),
    ROW(Time, sdo_hd, 0, 0, 1),
    ROW(Switch, sdo_dis_switch, 0, 0, 1),
    ROW(Time, sdo_dis_time, 1e-9, 1e-9, 1),
    ROW(Switch, speed_filter, 0, 0, 1),
    ROW(Frequency, speed_max, 1e6, 2, 2e9, 10, 10),
    ROW(Frequency, speed_min, 1e3, 1, 1.99e9, 10, 10),
    ROW(Percent, threshold_high, 70, 20, 90),
    ROW(Percent, threshold_low, 30, 10, 80, 0, 0, true),
    ROW(Level, overshoot, 0.7, 0.01, 1000),
};
#undef ROW
} // namespace

kel_spi_param_setting::kel_spi_param_setting(kel_obj* parent)
    : kel_analyze_limit_page(parent, "SPI_PARAM", kRows, kItems) {
    lv = level_items{LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, 0};
    build_widgets();
    fit_height();
    update_all();
}

void kel_spi_param_setting::build_widgets() {
    place_row({LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, VIL_MIN}, 10, 0);
    place_row({HIGH_TIME, LOW_TIME, RISE, FALL, CS_SU}, 10, (int16_t)(box(LEVEL)->get_y2() + 20));
    place_row({CS_HD, SDI_SU, SDI_HD, SDO_AVL, SDO_HD}, 10, (int16_t)(box(HIGH_TIME)->get_y2() + 20));
    const int16_t y4 = (int16_t)(box(CS_HD)->get_y2() + 20);
    place_row({SDO_DIS_SWITCH}, 10, y4);
    place_row({SDO_DIS_TIME, SPEED_FILTER}, box(SDI_SU)->get_x(), y4);
    place_row({SPEED_MAX, SPEED_MIN}, box(SDO_AVL)->get_x(), y4);
    const int16_t y5 = (int16_t)(box(SDO_DIS_SWITCH)->get_y2() + 20);
    place_row({THRESHOLD_HIGH, THRESHOLD_LOW}, 10, y5);
    place_row({OVERSHOOT}, box(SPEED_FILTER)->get_x(), y5);
}

void kel_spi_param_setting::load_defaults() {
    spi().load_default_limits();
    update_all();
}

double kel_spi_param_setting::rule(int item, double v) {
    // The thresholds keep their spacing in single precision, as the cells hold them.
    switch (item) {
    case SDO_DIS_SWITCH:
    case SPEED_FILTER: return v != 0 ? 1 : 0;
    case SPEED_MAX: return std::max(v, value(SPEED_MIN) + 1);
    case SPEED_MIN: return std::min(v, value(SPEED_MAX) - 1);
    case THRESHOLD_HIGH: return std::max((float)v, (float)value(THRESHOLD_LOW) + 10.0f);
    case THRESHOLD_LOW: return std::min((float)v, (float)value(THRESHOLD_HIGH) - 10.0f);
    default: return level_rule(item, v);
    }
}

void kel_spi_param_setting::update_sdo_dis_switch() {
    box(SDO_DIS_TIME)->set_disabled(value(SDO_DIS_SWITCH) == 0);
    show(SDO_DIS_SWITCH);
}

void kel_spi_param_setting::update_speed_filter() {
    const bool off = value(SPEED_FILTER) == 0;
    box(SPEED_MAX)->set_disabled(off);
    box(SPEED_MIN)->set_disabled(off);
    show(SPEED_FILTER);
}

void kel_spi_param_setting::on_update(int item) {
    if (item == SDO_DIS_SWITCH)
        update_sdo_dis_switch();
    else if (item == SPEED_FILTER)
        update_speed_filter();
    else
        level_update(item);
}
