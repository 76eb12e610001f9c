#pragma once
// The delay type's settings: the two sources with their edges and levels, the condition and
// the two time limits it uses.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_spinbox_time;
class kel_img;

class kel_trigger_delay : public kel_trigger_conf_base {
public:
    explicit kel_trigger_delay(kel_obj* parent);

    kel_img* bands[2] = {};
    kel_trigger_source* source1 = nullptr;
    kel_one_check_box* edge1 = nullptr;
    kel_trigger_level* level1 = nullptr;
    kel_trigger_source* source0 = nullptr;
    kel_one_check_box* edge0 = nullptr;
    kel_trigger_level* level0 = nullptr;
    kel_one_check_box* condition = nullptr;
    kel_spinbox_time* upper = nullptr;
    kel_spinbox_time* lower = nullptr;
    kel_img* diagram = nullptr;

private:
    void cb_edge1(kas_event_t* e);
    void cb_edge1_refresh(kas_event_t* e);
    void cb_edge0(kas_event_t* e);
    void cb_edge0_refresh(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_upper(kas_event_t* e);
    void cb_lower(kas_event_t* e);
    void cb_limits_refresh(kas_event_t* e);
    void show_limits();
};

kel_trigger_conf_base* make_trigger_delay(kel_obj* parent);

// Which limits a condition of the delay and duration types uses: 0 the lower, 1 the upper,
// 2 and 3 both; another value leaves the boxes as they are.
void show_time_limits(int condition, kel_obj* lower, kel_obj* upper);
