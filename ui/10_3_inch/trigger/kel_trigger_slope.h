#pragma once
// The slope type's settings: source, qualifier, edge with its picture, the two levels and
// whether they move together, and the time limits the qualifier uses.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_checkbox;
class kel_spinbox_time;
class kel_img;

class kel_trigger_slope : public kel_trigger_conf_base {
public:
    explicit kel_trigger_slope(kel_obj* parent);

    kel_img* band = nullptr;
    kel_trigger_source* source = nullptr;
    kel_one_check_box* qualifier = nullptr;
    kel_one_check_box* edge = nullptr;
    kel_trigger_level* high = nullptr;
    kel_trigger_level* low = nullptr;
    kel_checkbox* level_link = nullptr;
    kel_spinbox_time* upper = nullptr;
    kel_spinbox_time* lower = nullptr;
    kel_img* picture = nullptr;

    void update_limit_visibility();

private:
    void cb_qualifier(kas_event_t* e);
    void cb_qualifier_refresh(kas_event_t* e);
    void cb_edge(kas_event_t* e);
    void cb_edge_refresh(kas_event_t* e);
    void cb_level_link(kas_event_t* e);
    void cb_level_link_refresh(kas_event_t* e);
    void cb_top_limit_changed(kas_event_t* e);
    void update_top_limit(kas_event_t* e);
    void cb_lower(kas_event_t* e);
    void cb_lower_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_slope(kel_obj* parent);
