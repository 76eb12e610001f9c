#pragma once
// What the generator's value panels edit, for every panel of either channel built afterwards
// (not kept across a restart): amplitude and offset or high and low level, frequency or
// period, duty cycle or pulse width.
#include <cstdint>

class kel_btn;
class kel_obj;

struct awg_view_modes {
    int volt_type = 0;        // 0 amplitude and offset, 1 high and low level
    int period_mode = 0;      // 0 frequency, 1 period
    int pulse_width_mode = 0; // 0 duty, 1 pulse width
};
awg_view_modes& awg_modes();

// A caption button of a value panel: the AWG text of key, 100 wide, at (x, y) of parent.
kel_btn* awg_caption_button(kel_obj* parent, const char* key, int16_t x, int16_t y);
