#pragma once
// A knob box holding a whole number: knob A steps by 1, a press restores the default, a
// keyboard entry is taken rounded up.
#include "widgets/kel_knob_box.h"

class kel_knob_box_num : public kel_knob_box {
public:
    // With bind set the box steps and takes keyboard entries itself (limits required); clear,
    // the owner handles both events.
    kel_knob_box_num(kel_obj* parent, const char* title, const keyboard_limits* limits, uint8_t layout,
                     bool bind);
    ~kel_knob_box_num() override;

    virtual void value_changed_handle(kas_event_t* e);
    void set_value(int v);
    int get_value() const { return cur_value; }
    void set_value_limit(int max, int min);
    void set_range(const keyboard_limits& limits);

    char result_buf[50] = {};
    keyboard_limits limits;
    char* text_buf = nullptr;
    int max_value = 0;
    int min_value = 0;
    int cur_value = 0;
    int def_value = 0;

private:
    void cb_keyboard_input(kas_event_t* e);
    void copy_limits(const keyboard_limits& l);
    void show();
};
