#pragma once
// The runt type's settings: an analog source, the width condition and the limits it uses,
// the pulse polarity, both levels and whether they move together.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_checkbox;
class kel_spinbox_time;
class kel_img;
class TriggerControl;

class kel_trigger_runt : public kel_trigger_conf_base {
public:
    explicit kel_trigger_runt(kel_obj* parent);

    kel_img* picture = nullptr;
    kel_trigger_source* source = nullptr;
    kel_one_check_box* condition = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_trigger_level* high = nullptr;
    kel_trigger_level* low = nullptr;
    kel_checkbox* level_link = nullptr;
    kel_spinbox_time* lower = nullptr;
    kel_spinbox_time* upper = nullptr;
    TriggerControl* control = nullptr;

private:
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_polarity(kas_event_t* e);
    void cb_polarity_refresh(kas_event_t* e);
    void cb_level_link(kas_event_t* e);
    void cb_level_link_refresh(kas_event_t* e);
    void cb_top_limit_changed(kas_event_t* e);
    void update_top_limit(kas_event_t* e);
    void cb_lower(kas_event_t* e);
    void cb_lower_refresh(kas_event_t* e);
    void show_limits();
};

kel_trigger_conf_base* make_trigger_runt(kel_obj* parent);
