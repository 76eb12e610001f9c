#pragma once
// The duration type's settings: the condition and its time limits, the level of the row-0
// source, and the pattern editor: one button per source showing its symbol (H, L, X, R, F),
// the checked one being the row-0 source, and a pad that enters H, L or X for it.
#include <array>
#include <cstdint>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "ui/10_3_inch/trigger/trigger_pattern_grid.h"

class kel_one_check_box;
class kel_one_check_btns;
class kel_matrix_btns;
class kel_label;
class kel_trigger_level;
class kel_spinbox_time;
class kel_img;

class kel_trigger_duration : public kel_trigger_conf_base {
public:
    explicit kel_trigger_duration(kel_obj* parent);

    kel_one_check_box* condition = nullptr;
    trigger_pattern_grid grid;
    kel_one_check_btns* sources = nullptr;
    kel_matrix_btns* pad = nullptr;
    kel_trigger_level* level = nullptr;
    kel_spinbox_time* upper = nullptr;
    kel_spinbox_time* lower = nullptr;
    kel_img* diagram = nullptr;

    static int button_of(int source) { return trigger_pattern_grid::button_of(source); }

private:
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_source(kas_event_t* e);
    void cb_sources_refresh(kas_event_t* e);
    void cb_symbol(kas_event_t* e);
    void cb_upper(kas_event_t* e);
    void cb_lower(kas_event_t* e);
    void cb_limits_refresh(kas_event_t* e);
    void show_limits();
    void refresh_sources();
};

kel_trigger_conf_base* make_trigger_duration(kel_obj* parent);
