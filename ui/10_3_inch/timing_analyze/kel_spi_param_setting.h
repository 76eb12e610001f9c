#pragma once
// The SPI limits page: 23 widgets for the signal and input levels, clock and set-up/hold
// timing, the SDO disable check, the clock-frequency window, thresholds and overshoot, each
// bound to its SPI analyzer cell. A switch that is off greys the boxes it governs (values and
// bindings kept).
#include "ui/10_3_inch/timing_analyze/kel_analyze_limit_page.h"

class kel_spi_param_setting : public kel_analyze_limit_page {
public:
    static constexpr int kItems = 23;
    enum Item {
        LEVEL, VIH_MAX, VIH_MIN, VIL_MAX, VIL_MIN, HIGH_TIME, LOW_TIME, RISE, FALL, CS_SU, CS_HD, SDI_SU, SDI_HD,
        SDO_AVL, SDO_HD, SDO_DIS_SWITCH, SDO_DIS_TIME, SPEED_FILTER, SPEED_MAX, SPEED_MIN, THRESHOLD_HIGH,
        THRESHOLD_LOW, OVERSHOOT
    };

    explicit kel_spi_param_setting(kel_obj* parent);

    void load_defaults() override;
    void update_sdo_dis_switch();
    void update_speed_filter();

protected:
    double rule(int item, double v) override;
    void on_update(int item) override;

private:
    void build_widgets();
};
