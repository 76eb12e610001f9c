#pragma once
// The amplitude keyboard window: a number and one of the amplitude units.
#include "widgets/kel_soft_keyboard_unit_special.h"

class kel_soft_keyboard_amp : public kel_soft_keyboard_unit_special {
public:
    kel_soft_keyboard_amp(kel_obj* parent, const char* title, char* out_text, uint8_t out_size);
};
