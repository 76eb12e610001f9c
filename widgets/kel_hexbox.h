#pragma once
// A plain hexadecimal number of a few digits with a digit cursor: knob B moves the cursor,
// knob A adds or takes the cursor digit's weight, a knob-A press resets to the minimum.
#include <cstdint>

#include "widgets/kel_line_edit.h"

class kel_hexbox : public kel_line_edit {
public:
    kel_hexbox(kel_obj* parent, uint8_t digits, int16_t width);

    void set_value(uint64_t v);
    uint64_t get_value() const { return value; }
    void set_digits(uint8_t n);
    void set_limits(uint64_t limit, uint64_t min);

    uint64_t limit = 0x100;
    uint64_t min_value = 0;
    uint64_t value = 0;
    uint8_t digits = 2;
    int32_t highlight = 1;
    int32_t cursor = 0;

private:
    void show_value();
    void select_cursor();
    void cb_key(kas_event_t* e);
    void cb_focused(kas_event_t* e);
    void cb_defocused(kas_event_t* e);
};
