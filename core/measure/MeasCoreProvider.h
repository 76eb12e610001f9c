#pragma once
// The measurement control's answers to the register operations' provider: whether the
// measurement display is on, and applying its items again after the channel view was reset.
#include "core/measure/kel_meas_control.h"

template <class Base> class WithMeasureCore : public Base {
  public:
    bool measurement_on() override {
        kel_meas_control& m = kel_meas_control::instance();
        return m.model() && m.get_meas_is_on();
    }
    void reapply_measurements() override {
        kel_meas_control& m = kel_meas_control::instance();
        if (m.model())
            m.reapply_items();
    }
};
