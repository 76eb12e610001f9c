#pragma once
// The Nth-edge type's settings: source, slope with its picture, level, idle time and the
// number of the edge that triggers.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_spinbox_time;
class kel_knob_box_num;
class kel_img;

class kel_trigger_Nth_edge : public kel_trigger_conf_base {
public:
    explicit kel_trigger_Nth_edge(kel_obj* parent);

    kel_trigger_source* source = nullptr;
    kel_one_check_box* slope = nullptr;
    kel_trigger_level* level = nullptr;
    kel_spinbox_time* time = nullptr;
    kel_knob_box_num* edge_num = nullptr;
    kel_img* slope_picture = nullptr;

private:
    void cb_slope(kas_event_t* e);
    void cb_slope_refresh(kas_event_t* e);
    void cb_time(kas_event_t* e);
    void cb_time_refresh(kas_event_t* e);
    void cb_edge_num(kas_event_t* e);
    void cb_edge_num_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_Nth_edge(kel_obj* parent);
