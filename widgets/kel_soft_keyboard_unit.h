#pragma once
// The numeric keyboard window of a value with a unit: the unit shows at the right end of the
// entry, and a pre-fill in any multiplier shows in the unit itself (1.5ms as 0.0015 in s).
#include "widgets/kel_soft_keyboard_num.h"

class kel_label;

class kel_soft_keyboard_unit : public kel_soft_keyboard_num {
public:
    kel_soft_keyboard_unit(kel_obj* parent, const keyboard_limits& limits, char* out_text, uint8_t out_size,
                           int16_t unit);

    void get_value_text(char* dst, size_t size) override;
    void set_value_text(const char* text) override;

    kel_label* unit_label = nullptr;
};
