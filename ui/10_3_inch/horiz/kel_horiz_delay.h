#pragma once
// The delay box of the HORIZON window: the selected channel's trigger time position as a time,
// edited digit by digit (every change moves at least one screen point) or typed.
#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_horiz_delay : public kel_spinbox_copy_title {
public:
    kel_horiz_delay(kel_obj* parent, const char* caption, uint8_t layout);
    ~kel_horiz_delay() override = default;

    void refresh();
    // A new value in seconds from the buttons, the knob or a digit.
    void cb_position_value(double seconds);
    // A typed value in seconds.
    void cb_delay_time_input_value(double seconds);

    double last_time = 0; // seconds
    keyboard_limits input{0, nullptr, 0, 10.0, -10.0};
    char input_text[32] = {};

private:
    void update_disp_format(double seconds);
    void apply_time_ps(double ps);
    void cb_position(kas_event_t*) { cb_position_value(get_value()); }
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_delay_time_input(kas_event_t*) { cb_delay_time_input_value(get_input_value()); }
};
