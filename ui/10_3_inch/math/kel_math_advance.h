#pragma once
// The page "MATH_ADVANCE": the expression of an advanced math channel, the editor that
// composes it, the channel's scale, offset and unit, and the range of the record it is
// computed over.
#include <cstdint>

#include "widgets/kel_page.h"

class kel_btn;
class kel_ch_scale_math;
class kel_ch_zero_pos_math;
class kel_exp_unit;
class kel_line_edit_box;
class kel_one_check_box;

class kel_math_advance : public kel_page {
public:
    kel_math_advance(kel_obj* parent, uint8_t channel);

    void open_editor();
    void update_range();

    uint8_t channel = 4;
    char edit_buf[100] = {};
    kel_line_edit_box* expression = nullptr;
    kel_btn* edit_btn = nullptr;
    kel_ch_scale_math* scale = nullptr;
    kel_ch_zero_pos_math* offset = nullptr;
    kel_exp_unit* unit = nullptr;
    kel_one_check_box* range = nullptr;

private:
    void cb_edit_end(kas_event_t*);
    void cb_expression_deleted(kas_event_t*);
    void update_exp(kas_event_t* = nullptr);
    void cb_exp_gesture(kas_event_t* e);
    void cb_edit_click(kas_event_t*) { open_editor(); }
    void cb_range_changed(kas_event_t*);
    void cb_range_update(kas_event_t*) { update_range(); }
};
