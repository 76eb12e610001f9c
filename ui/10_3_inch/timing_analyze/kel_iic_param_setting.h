#pragma once
// The I2C limits page: 23 boxes for levels, times, frequency deviation, thresholds, overshoot
// and monotonicity, each bound to its I2C analyzer cell. A user entry passes the page's
// cross-field rules (maxima above minima, VIH and VIL around half the bus level, thresholds
// 10 % apart) before it is written; a level change by any path corrects VIH min and VIL max.
#include "ui/10_3_inch/timing_analyze/kel_analyze_limit_page.h"

class iic_param_setting : public kel_analyze_limit_page {
public:
    static constexpr int kItems = 23;
    enum Item {
        LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, VIL_MIN, HIGH_TIME, LOW_TIME, RISE_MAX, RISE_MIN, FALL_MAX, FALL_MIN,
        START_SETUP, START_HOLD, DATA_SETUP, HOLD_MAX, HOLD_MIN, STOP_SETUP, BUFFER, FREQ_DEVIATION,
        THRESHOLD_HIGH, THRESHOLD_LOW, OVERSHOOT, MONOT
    };

    explicit iic_param_setting(kel_obj* parent);

    void load_defaults() override;

protected:
    double rule(int item, double v) override;
    void on_update(int item) override;
};
