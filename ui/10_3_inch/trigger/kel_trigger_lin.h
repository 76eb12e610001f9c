#pragma once
// The LIN bus type's settings: source, polarity, level, version, bit rate and a condition whose
// identifier, data and error fields appear, and move, with it.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_buad_mul;
class kel_switch;
class kel_knob_box_num;
class kel_hex_box_title;

class kel_trigger_lin : public kel_trigger_conf_base {
public:
    explicit kel_trigger_lin(kel_obj* parent);

    // Bytes the data field edits for a byte-length choice (the data cells hold eight).
    static int data_units(int byte_len);

    kel_trigger_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_trigger_level* level = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_drop_btn_title* version = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_one_check_box* id_parity = nullptr;
    kel_switch* data_len_switch = nullptr;
    kel_knob_box_num* data_len = nullptr;
    kel_hex_box_title* id = nullptr;
    kel_drop_btn_title* byte_len = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_drop_btn_title* error_type = nullptr;

private:
    void condition_layout();
    void switch_layout();
    void refresh_all();
    void place_below(kel_obj* control, kel_obj* above, int gap = 10);

    void cb_polarity(kas_event_t* e);
    void cb_polarity_refresh(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_version(kas_event_t* e);
    void cb_version_refresh(kas_event_t* e);
    void cb_bit_rate(kas_event_t* e);
    void cb_bit_rate_key(kas_event_t* e);
    void cb_bit_rate_refresh(kas_event_t* e);
    void cb_id_parity(kas_event_t* e);
    void cb_id_parity_refresh(kas_event_t* e);
    void cb_switch(kas_event_t* e);
    void cb_switch_refresh(kas_event_t* e);
    void cb_data_len(kas_event_t* e);
    void cb_data_len_refresh(kas_event_t* e);
    void cb_id(kas_event_t* e);
    void cb_id_refresh(kas_event_t* e);
    void cb_byte_len(kas_event_t* e);
    void cb_byte_len_refresh(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);
    void cb_error_type(kas_event_t* e);
    void cb_error_type_refresh(kas_event_t* e);

    int16_t data_len_x = 0, data_len_y = 0;
};

kel_trigger_conf_base* make_trigger_lin(kel_obj* parent);
