#pragma once
// The I2S limits page: 20 boxes for levels, jitter, clock and edge times, set-up, hold and
// delay, overshoot, monotonicity and the three thresholds, each bound to its I2S analyzer
// cell. The level rules, the delay window and the threshold spacings apply before a write.
#include "ui/10_3_inch/timing_analyze/kel_analyze_limit_page.h"

class kel_iis_param_setting : public kel_analyze_limit_page {
public:
    static constexpr int kItems = 20;
    enum Item {
        LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, VIL_MIN, JITTER, HIGH_TIME, LOW_TIME, RISE, FALL, SETUP, HOLD, HOLD_DELAY,
        DELAY_MAX, DELAY_MIN, OVERSHOOT, MONOT, HIGH_THRES, MID_THRES, LOW_THRES
    };

    explicit kel_iis_param_setting(kel_obj* parent);

    void load_defaults() override;

protected:
    double rule(int item, double v) override;
    void on_update(int item) override;
};
