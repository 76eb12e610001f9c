#pragma once
// The page "MATH_FILTER": filter type, filtered source and the two cut-offs of a filter math
// channel, shown and typed in hertz (the controller keeps them as whole percentages of the
// filter's Nyquist frequency), with the channel's scale and position.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_page.h"

class kel_ch_scale_math;
class kel_ch_zero_pos_math;
class kel_drop_btn_title;
class kel_knob_box;

class kel_math_filter : public kel_page {
public:
    kel_math_filter(kel_obj* parent, uint8_t channel);

    void refresh_type();
    void refresh_low();
    void refresh_high();

    uint8_t channel = 4;
    kel_drop_btn_title* filter_type = nullptr;
    kel_drop_btn_title* source = nullptr;
    kel_knob_box* low = nullptr;
    kel_knob_box* high = nullptr;
    kel_ch_scale_math* scale = nullptr;
    kel_ch_zero_pos_math* position = nullptr;
    char text_buf[70] = {};
    keyboard_limits low_limits, high_limits;

private:
    void step(kel_knob_box* box, int which);
    void typed(int which);
    void on_type(kas_event_t*);
    void on_type_update(kas_event_t*) { refresh_type(); }
    void on_source(kas_event_t*);
    void on_source_update(kas_event_t*);
    void on_low_knob(kas_event_t*) { step(low, 0); }
    void on_high_knob(kas_event_t*) { step(high, 1); }
    void on_low_typed(kas_event_t*) { typed(0); }
    void on_high_typed(kas_event_t*) { typed(1); }
    void on_low_update(kas_event_t*) { refresh_low(); }
    void on_high_update(kas_event_t*) { refresh_high(); }
};
