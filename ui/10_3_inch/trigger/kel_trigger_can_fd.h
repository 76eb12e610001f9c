#pragma once
// The CAN FD bus type's settings: source, level, the nominal and data-phase bit rates, sample
// point, signal type and a condition with its identifier and data fields; the data pattern may
// be compared at a byte offset.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_buad_mul;
class kel_hex_box_title;
class kel_knob_box_num;
class kel_knob_box_unit;
class kel_switch;
class TriggerControl;

class kel_trigger_can_fd : public kel_trigger_conf_base {
public:
    explicit kel_trigger_can_fd(kel_obj* parent);
    ~kel_trigger_can_fd() override;

    void update_condition();
    void update_bit_rate();
    void update_fd_bit_rate();
    void update_sample();
    void update_id_type();
    void update_byte_len();
    void update_offset();
    void update_all();

    TriggerControl* trg_ctrl = nullptr;
    kel_trigger_source* source = nullptr;
    kel_trigger_level* level = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_buad_mul* fd_bit_rate = nullptr;
    kel_knob_box_unit* sample = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_drop_btn_title* id_type = nullptr;
    kel_hex_box_title* id = nullptr;
    kel_knob_box_num* byte_len = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_switch* offset = nullptr;
    kel_knob_box_num* byte_offset = nullptr;

private:
    void cb_signal_type(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_id_type(kas_event_t* e);
    void cb_sample(kas_event_t* e);
    void cb_byte_len(kas_event_t* e);
    void cb_byte_offset(kas_event_t* e);
    void cb_id(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_offset(kas_event_t* e);
    void cb_bit_rate(kas_event_t* e);
    void cb_bit_rate_key(kas_event_t* e);
    void cb_fd_bit_rate(kas_event_t* e);
    void cb_fd_bit_rate_key(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void show_id();
    void show_data();
    void place_byte_offset();
};

kel_trigger_conf_base* make_trigger_can_fd(kel_obj* parent);
