#pragma once
// A knob box used through the keyboard only: a voltage from 0 to 20 typed on the unit keyboard.
#include "widgets/kel_knob_box.h"

class kel_threshold_box : public kel_knob_box {
public:
    kel_threshold_box(kel_obj* parent, const char* title, uint8_t layout);

    keyboard_limits limits;
    char result_buf[20] = {};
};
