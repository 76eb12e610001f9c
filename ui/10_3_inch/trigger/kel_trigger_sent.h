#pragma once
// The SENT type's settings: fast or slow channel, clock tick and tolerance, nibble count,
// pause pulse, enhanced message configuration, and the values to match as hexadecimal digits
// (X for a don't-care digit). Which value boxes show, and where, follows the channel and its
// condition; the layout is recomputed after every change that moves them.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_one_check_box;
class kel_spinbox_time;
class kel_knob_box_unit;
class kel_knob_box_num;
class kel_drop_btn_title;
class kel_hex_box_title;

class kel_trigger_sent : public kel_trigger_conf_base {
public:
    explicit kel_trigger_sent(kel_obj* parent);

    kel_trigger_source* source = nullptr;
    kel_trigger_level* level = nullptr;
    kel_one_check_box* channel = nullptr;
    kel_spinbox_time* clock_tick = nullptr;
    kel_knob_box_unit* tolerance = nullptr;
    kel_knob_box_num* nibble_count = nullptr;
    kel_drop_btn_title* pause = nullptr;
    kel_one_check_box* frame_type = nullptr;
    kel_drop_btn_title* fast_condition = nullptr;
    kel_knob_box_num* compared = nullptr;
    kel_hex_box_title* status = nullptr;
    kel_hex_box_title* crc = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_one_check_box* data_display = nullptr;
    kel_drop_btn_title* slow_condition = nullptr;
    kel_hex_box_title* short_id = nullptr;
    kel_hex_box_title* short_data = nullptr;
    kel_hex_box_title* short_crc = nullptr;
    kel_hex_box_title* long_id = nullptr;
    kel_hex_box_title* long_data = nullptr;
    kel_hex_box_title* long_crc = nullptr;

    // Widths of the enhanced message's ID and data in bits (8 and 12, or 4 and 16).
    int32_t long_id_bits = 8;
    int32_t long_data_bits = 12;

    void update_layout();

private:
    void place(kel_obj* control, int x, int y);
    void cb_channel(kas_event_t* e);
    void cb_channel_refresh(kas_event_t* e);
    void cb_clock_tick(kas_event_t* e);
    void cb_clock_tick_refresh(kas_event_t* e);
    void cb_tolerance(kas_event_t* e);
    void cb_tolerance_refresh(kas_event_t* e);
    void cb_half_byte_cnt_changed(kas_event_t* e);
    void update_half_byte_cnt(kas_event_t* e);
    void cb_pause(kas_event_t* e);
    void cb_pause_refresh(kas_event_t* e);
    void cb_frame_type(kas_event_t* e);
    void cb_frame_type_refresh(kas_event_t* e);
    void cb_fast_condition(kas_event_t* e);
    void cb_fast_condition_refresh(kas_event_t* e);
    void cb_compared(kas_event_t* e);
    void cb_compared_refresh(kas_event_t* e);
    void cb_state_changed(kas_event_t* e);
    void cb_state_refresh(kas_event_t* e);
    void cb_crc(kas_event_t* e);
    void update_crc(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);
    void cb_data_display(kas_event_t* e);
    void cb_data_display_refresh(kas_event_t* e);
    void cb_slow_condition(kas_event_t* e);
    void cb_slow_condition_refresh(kas_event_t* e);
    void cb_short_id(kas_event_t* e);
    void cb_short_id_refresh(kas_event_t* e);
    void cb_short_data(kas_event_t* e);
    void cb_short_data_refresh(kas_event_t* e);
    void cb_short_crc(kas_event_t* e);
    void cb_short_crc_refresh(kas_event_t* e);
    void cb_long_id(kas_event_t* e);
    void cb_long_id_refresh(kas_event_t* e);
    void cb_long_data(kas_event_t* e);
    void cb_long_data_refresh(kas_event_t* e);
    void cb_long_crc(kas_event_t* e);
    void cb_long_crc_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_sent(kel_obj* parent);
