#pragma once
// The setup/hold type's settings: clock and data sources with the clock edge, the data level
// that counts, both levels, which violation triggers (with its picture) and the time limit.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_spinbox_time;
class kel_img;

class kel_trigger_setuphold : public kel_trigger_conf_base {
public:
    explicit kel_trigger_setuphold(kel_obj* parent);

    kel_img* bands[2] = {};
    kel_trigger_source* clock = nullptr;
    kel_one_check_box* clock_edge = nullptr;
    kel_trigger_level* clock_level = nullptr;
    kel_trigger_source* data = nullptr;
    kel_one_check_box* data_pattern = nullptr;
    kel_trigger_level* data_level = nullptr;
    kel_one_check_box* condition = nullptr;
    kel_spinbox_time* time = nullptr;
    kel_img* picture = nullptr;

private:
    void cb_clock_edge(kas_event_t* e);
    void cb_clock_edge_refresh(kas_event_t* e);
    void cb_data_pattern(kas_event_t* e);
    void cb_data_pattern_refresh(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_time(kas_event_t* e);
    void cb_time_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_setuphold(kel_obj* parent);
