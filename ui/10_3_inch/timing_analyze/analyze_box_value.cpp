#include "ui/10_3_inch/timing_analyze/analyze_box_value.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "toolkit/lvgl.h"

namespace {
bool typed(_lv_event_t* e) { return e && lv_event_get_code(e) == (lv_event_code_t)get_event_keyboard(); }
} // namespace

double analyze_box_value(kel_spinbox_copy_title* box, _lv_event_t* e) {
    return typed(e) ? box->get_input_value() : box->get_value();
}

double analyze_box_value(kel_knob_box_unit* box, _lv_event_t* e) {
    return typed(e) ? box->get_input_value() : box->get_value();
}
