#pragma once
// The threshold of the channel that feeds one signal line of the active bus: its voltage as
// text, stepped by the knob, typed on the voltage keyboard within the screen's eight
// divisions of that channel. Hidden while a digital channel feeds the line (and for the SPI
// chip select without idle framing, the I2S lines its format does not use). Line codes 254
// and 255 edit the thresholds of CH1 and CH2 for the digital channels' threshold page.
#include "widgets/keyboard_limits.h"
#include "widgets/kel_knob_box.h"

#include <cstdint>

class kel_decode_level : public kel_knob_box {
public:
    kel_decode_level(kel_obj* parent, const char* caption, int line, int level);

    // The channel whose threshold the box edits.
    int channel() const;
    void update_display();
    void update_range();

    std::int16_t level = 0;
    std::int16_t line = 0;
    std::int16_t bus = 0;
    keyboard_limits limits;
    char entry_text[20] = {};

private:
    void cb_update(kas_event_t*);
    void knob_step(kas_event_t*);
    void keyboard_entry(kas_event_t*);
    void mark_logic_analyzer() const;
};

