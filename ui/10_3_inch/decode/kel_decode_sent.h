#pragma once
// The SENT page of the DECODE window: source and threshold, the selector that also decides
// whether the frame type is offered, the clock tick, its tolerance, the nibble count, the pause
// mode and the frame type of the bus edited when the page was made.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_drop_btn_title;
class kel_knob_box_unit;
class kel_spinbox_time;

class kel_decode_sent : public kel_decode_page {
public:
    explicit kel_decode_sent(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* select = nullptr;
    kel_spinbox_time* tick = nullptr;
    kel_knob_box_unit* tolerance = nullptr;
    kel_knob_box_num* nibbles = nullptr;
    kel_drop_btn_title* stop_mode = nullptr;
    kel_one_check_box* frame_type = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_select(kas_event_t*);
    void cb_tick(kas_event_t*);
    void cb_tolerance(kas_event_t*);
    void cb_nibbles(kas_event_t*);
    void cb_stop_mode(kas_event_t*);
    void cb_frame_type(kas_event_t*);

    std::uint8_t bus = 0;
};
