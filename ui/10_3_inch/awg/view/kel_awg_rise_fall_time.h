#pragma once
// The pulse's rise and fall times of a generator channel, one row each; their keyboard
// maximum follows the frequency and the duty cycle.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_awg_value_editor;

class kel_awg_rise_fall_time : public kel_widget {
  public:
    kel_awg_rise_fall_time(kel_obj* parent, uint8_t channel);

    kel_awg_value_editor* rise = nullptr;
    kel_awg_value_editor* fall = nullptr;
    uint8_t channel = 0;
};
