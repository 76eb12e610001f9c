#pragma once
// What a limit box's event carries: the box's own value after a knob step, the value confirmed
// on the soft keyboard after a keyboard entry.
class kel_knob_box_unit;
class kel_spinbox_copy_title;
struct _lv_event_t;

double analyze_box_value(kel_spinbox_copy_title* box, _lv_event_t* e);
double analyze_box_value(kel_knob_box_unit* box, _lv_event_t* e);
