#pragma once
// The numeric pad: 1..9, 0, "." and "+/-" in four rows of 55-pixel keys.
#include "widgets/kel_keyboard.h"

class kel_keyboard_num : public kel_keyboard {
public:
    kel_keyboard_num(kel_obj* parent, int16_t gap);
};

// The same pad under the name the unit windows use.
class kel_keyboard_unit : public kel_keyboard_num {
public:
    kel_keyboard_unit(kel_obj* parent, int16_t gap) : kel_keyboard_num(parent, gap) {}
};
