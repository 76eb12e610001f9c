#pragma once
// The reset-sequence limits page: 14 boxes for the supply and output levels, edge times, pulse
// widths, watchdog time-out window, manual-reset timing, overshoot, monotonicity and
// thresholds, each bound to its reset analyzer cell and written as entered.
#include "ui/10_3_inch/timing_analyze/kel_analyze_limit_page.h"

class kel_reset_param_setting : public kel_analyze_limit_page {
public:
    static constexpr int kItems = 14;
    enum Item {
        VDD, VOH_MIN, VOL_MAX, RISE, FALL, PULSE_WIDTH, WD_OUT_MAX, WD_OUT_MIN, MR_PULSE_WIDTH, MR_DELAY, OVERSHOOT,
        MONOT, THRESHOLD_HIGH, THRESHOLD_LOW
    };

    explicit kel_reset_param_setting(kel_obj* parent);

    void load_defaults() override;

private:
    void build_widgets();
};
