#pragma once
// A time box (nanoseconds) whose knob step is one sample interval of the current acquisition,
// scaled with the value's thousands; it follows the acquisition and timebase settings that
// change that interval.
#include "widgets/kel_knob_box_unit.h"

class kel_search_time : public kel_knob_box_unit {
public:
    kel_search_time(kel_obj* parent, const char* title, const keyboard_limits* limits, uint8_t layout);

    void value_changed_handle(kas_event_t* e) override;
    // One sample interval in nanoseconds, rounded as the sample rate is shown.
    void refresh_step();

    double step = 1;

private:
    void cb_update(kas_event_t* e);
};

// The sample interval in ps to a knob step in ns: the rate as shown in Sa/s (3 decimals) read
// back in GSa/s and inverted. 0 for an interval that gives no rate.
double search_time_step_of(double interval_ps);
