#include "ui/10_3_inch/meas/kel_meas_cell_spinbox.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "core/measure/kel_meas_control.h"
#include "widgets/kel_spinbox_copy.h"
#include "toolkit/lvgl.h"

kel_meas_cell_spinbox::kel_meas_cell_spinbox(kel_obj* parent, const char* title, const meas_spin_look& look,
                                             const meas_real_cell_ops& o)
    : kel_spinbox_copy_title(parent, title, kMeasSpinWidth, kMeasSpinDigits, look.max_bit, look.min_bit,
                             look.unit_kind, 0),
      ops(o), limits(look.keyboard) {
    limits.title = title;
    spinbox->set_range(limits.max_value, limits.min_value);
    enable_keyboard_input(limits, input_text, sizeof input_text);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_cell_spinbox::cb_step);
    add_event(get_event_keyboard(), this, &kel_meas_cell_spinbox::cb_keyboard);
    add_event(get_event_update(), this, &kel_meas_cell_spinbox::cb_update);
    (kel_meas_control::instance().*ops.bind)(this);
    set_value(stored());
}

double kel_meas_cell_spinbox::stored() const { return (kel_meas_control::instance().*ops.get)(); }

void kel_meas_cell_spinbox::refresh() { set_value_quiet(stored()); }

void kel_meas_cell_spinbox::cb_update(kas_event_t*) { refresh(); }

void kel_meas_cell_spinbox::cb_step(kas_event_t*) { (kel_meas_control::instance().*ops.set)(get_value(), true); }

void kel_meas_cell_spinbox::cb_keyboard(kas_event_t*) {
    (kel_meas_control::instance().*ops.set)(get_input_value(), true);
}
