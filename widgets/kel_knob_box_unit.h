#pragma once
// A knob box holding a number with a unit and a multiplier (the value is kept in that
// multiplier): knob A steps by 1 below 1000 and by a tenth of the value's thousand above, a
// press sets 0, a keyboard entry is taken as typed.
#include "widgets/kel_knob_box.h"

class kel_knob_box_unit : public kel_knob_box {
public:
    kel_knob_box_unit(kel_obj* parent, const char* title, const keyboard_limits* limits, uint16_t unit,
                      uint16_t multiple, uint8_t layout);

    virtual void value_changed_handle(kas_event_t* e);
    void set_value(double x);
    // The field's text parsed in the box's unit and multiplier (0 when it does not parse).
    double get_value();
    // The thousands index of the current value: 0 below 1e3, 1 below 1e6, 2 below 1e9, else 0.
    int get_value_muti() const;
    // A base-unit value in the box's multiplier, at most 6 significant digits.
    double get_value_with_custom_multi(double x);

    char result_buf[50] = {};
    uint16_t unit = 0;
    uint16_t multiple = 4;
    double max_value = 0;
    double min_value = 0;
    double def_value = 0;
    double cur_value = 0;

protected:
    virtual void cb_keyboard_input(kas_event_t* e);
    // cur_value stepped (by step, or set 0 on a press) and clamped, then shown.
    void step_and_show(double step, bool stepping);
    void show_stepped();
};

// A unit box of nanoseconds.
class kel_knob_box_time : public kel_knob_box_unit {
public:
    kel_knob_box_time(kel_obj* parent, const char* title, const keyboard_limits* limits, uint8_t layout);
};

// A unit box that, on a keyboard commit, also shows the parsed entry with set_value and tells
// its owner with LV_EVENT_VALUE_CHANGED.
class kel_knob_box_unit_key : public kel_knob_box_unit {
public:
    kel_knob_box_unit_key(kel_obj* parent, const char* title, const keyboard_limits* limits, uint16_t unit,
                          uint16_t multiple, uint8_t layout);

protected:
    void cb_keyboard_input(kas_event_t* e) override;
};
