#pragma once
// The pulse-width type's settings: source, pulse polarity with its picture, width condition,
// level and the width limits the condition uses.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_trigger_time_width;
class kel_img;
class TriggerControl;

class kel_trigger_pulse_width : public kel_trigger_conf_base {
public:
    explicit kel_trigger_pulse_width(kel_obj* parent);

    kel_img* picture = nullptr;
    kel_trigger_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_one_check_box* condition = nullptr;
    kel_trigger_level* level = nullptr;
    kel_trigger_time_width* lower = nullptr;
    kel_trigger_time_width* upper = nullptr;
    TriggerControl* control = nullptr;

    void update_polarity_img();

private:
    void cb_trigger_polarity(kas_event_t* e);
    void cb_polarity_refresh(kas_event_t* e);
    void cb_trigger_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void show_limits();
};

kel_trigger_conf_base* make_trigger_pulse_width(kel_obj* parent);
