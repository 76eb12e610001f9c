#pragma once
// A knob box for the trigger holdoff of trigger set 0: one knob step is one count of 3.2 ns,
// a typed time is truncated to counts; held to 0..10 s.
#include "widgets/keyboard_limits.h"
#include "widgets/kel_knob_box.h"

class kel_trigger_holdoff : public kel_knob_box {
public:
    kel_trigger_holdoff(kel_obj* parent, const char* caption, uint8_t layout);

    void refresh();

    static double max_holdoff_s;
    static double min_holdoff_s;

private:
    void cb_update(kas_event_t* e);
    void cb_change_value(kas_event_t* e);
    void cb_keyboard_input(kas_event_t* e);

    keyboard_limits limits;
    char input_text[50] = {};
};
