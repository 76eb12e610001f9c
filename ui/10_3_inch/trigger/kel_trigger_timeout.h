#pragma once
// The timeout type's settings: source, the state that must last, its picture, level and time.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_spinbox_time;
class kel_img;

class kel_trigger_timeout : public kel_trigger_conf_base {
public:
    explicit kel_trigger_timeout(kel_obj* parent);

    kel_img* band = nullptr;
    kel_trigger_source* source = nullptr;
    kel_one_check_box* state = nullptr;
    kel_trigger_level* level = nullptr;
    kel_spinbox_time* time = nullptr;
    kel_img* picture = nullptr;

private:
    void cb_state(kas_event_t* e);
    void cb_state_refresh(kas_event_t* e);
    void cb_time(kas_event_t* e);
    void cb_time_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_timeout(kel_obj* parent);
