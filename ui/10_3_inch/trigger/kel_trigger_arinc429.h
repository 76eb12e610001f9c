#pragma once
// The ARINC 429 bus type's settings: one analog source with its high and low levels, the bus
// speed and a condition with the word fields it needs (label, data, SSM, SDI).
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_buad_mul;
class kel_hex_box_title;
class TriggerControl;

class kel_trigger_arinc429 : public kel_trigger_conf_base {
public:
    explicit kel_trigger_arinc429(kel_obj* parent);

    void update_condition();
    void update_speed();
    void update_label();
    void update_data();
    void update_ssm();
    void update_sdi();
    void update_all();

    TriggerControl* trg_ctrl = nullptr;
    kel_trigger_source* source = nullptr;
    kel_trigger_level* high_level = nullptr;
    kel_trigger_level* low_level = nullptr;
    kel_buad_mul* speed = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_hex_box_title* label = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_hex_box_title* ssm = nullptr;
    kel_hex_box_title* sdi = nullptr;

private:
    void cb_label_changed(kas_event_t* e);
    void cb_data_changed(kas_event_t* e);
    void cb_ssm_changed(kas_event_t* e);
    void cb_sdi_changed(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_speed(kas_event_t* e);
    void cb_speed_key(kas_event_t* e);
    void cb_refresh(kas_event_t* e);

    int16_t field_x = 0, field_y = 0;
};

kel_trigger_conf_base* make_trigger_arinc429(kel_obj* parent);
