#pragma once
// The pattern type's settings: one symbol per source (H, L, X, R, F, at most one edge) on the
// source grid, a pad that writes the selected source's symbol, and the level of the row-0
// source. The grid's selection is also the row-0 trigger source.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "ui/10_3_inch/trigger/trigger_pattern_grid.h"

class kel_matrix_btns;
class kel_trigger_level;
class kel_img;

class kel_trigger_pattern : public kel_trigger_conf_base {
public:
    explicit kel_trigger_pattern(kel_obj* parent);

    kel_img* picture = nullptr;
    kel_trigger_level* level = nullptr;
    kel_matrix_btns* pad = nullptr;
    trigger_pattern_grid grid;

private:
    void cb_ch_sel_changed(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void refresh();
    void choose_source(int button);
};

kel_trigger_conf_base* make_trigger_pattern(kel_obj* parent);
