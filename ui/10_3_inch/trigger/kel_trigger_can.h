#pragma once
// The CAN bus type's settings: source, level, condition, signal type, bit rate and the
// identifier, direction and data fields the condition needs, moved into place by the condition.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_buad_mul;
class kel_hex_box_title;

class kel_trigger_can : public kel_trigger_conf_base {
public:
    explicit kel_trigger_can(kel_obj* parent);
    ~kel_trigger_can() override;

    void update_condition();
    void update_bit_rate();
    void update_id_type();
    void update_all();

    kel_trigger_source* source = nullptr;
    kel_trigger_level* level = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_one_check_box* id_type = nullptr;
    kel_hex_box_title* id = nullptr;
    kel_drop_btn_title* direction = nullptr;
    kel_drop_btn_title* byte_len = nullptr;
    kel_hex_box_title* data = nullptr;

private:
    void cb_condition(kas_event_t* e);
    void cb_signal_type(kas_event_t* e);
    void cb_bit_rate(kas_event_t* e);
    void cb_bit_rate_key(kas_event_t* e);
    void cb_id_type(kas_event_t* e);
    void cb_id(kas_event_t* e);
    void cb_direction(kas_event_t* e);
    void cb_byte_len(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void show_byte_len();

    int16_t id_x = 0, id_y = 0, id_type_x = 0, id_type_y = 0, byte_len_x = 0, byte_len_y = 0, data_x = 0,
            data_y = 0, direction_x = 0;
};

kel_trigger_conf_base* make_trigger_can(kel_obj* parent);
