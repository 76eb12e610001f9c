#include "widgets/kel_spinbox_copy_title.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_line_edit_box.h"
#include "widgets/kel_spinbox_copy.h"
#include "toolkit/lvgl.h"

kel_spinbox_copy_title::kel_spinbox_copy_title(kel_obj* parent, const char* title, int16_t width, uint8_t digits,
                                               int8_t max_bit, int8_t min_bit, uint8_t kind, uint8_t layout)
    : kel_widget_title(parent, title) {
    spinbox = new kel_spinbox_copy(this, width, digits, max_bit, min_bit, kind);
    place_captioned_field(this, spinbox, layout);
    spinbox->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_spinbox_copy_title::on_value_changed);
    spinbox->add_event(get_event_keyboard(), this, &kel_spinbox_copy_title::on_keyboard);
}

void kel_spinbox_copy_title::on_value_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
void kel_spinbox_copy_title::on_keyboard(kas_event_t*) { send_event(get_event_keyboard(), nullptr); }
void kel_spinbox_copy_title::set_value(double x) { spinbox->set_value(x); }
void kel_spinbox_copy_title::set_value_quiet(double x) { spinbox->set_value_quiet(x); }
double kel_spinbox_copy_title::get_value() const { return spinbox->get_value(); }
void kel_spinbox_copy_title::set_max_bit(int8_t b) { spinbox->set_max_bit(b); }
void kel_spinbox_copy_title::set_min_bit(int8_t b) { spinbox->set_min_bit(b); }
void kel_spinbox_copy_title::set_unit_kind(uint8_t k) { spinbox->set_unit_kind(k); }
int8_t kel_spinbox_copy_title::get_sel_bit() const { return spinbox->get_sel_bit(); }
void kel_spinbox_copy_title::set_sel_bit(int8_t b) { spinbox->set_sel_bit(b); }
uint8_t kel_spinbox_copy_title::get_step_dir() const { return spinbox->get_step_dir(); }
void kel_spinbox_copy_title::enable_keyboard_input(const keyboard_limits& l, char* buf, uint8_t size) {
    spinbox->enable_keyboard_input(l, buf, size);
}
double kel_spinbox_copy_title::get_input_value() const { return spinbox->get_input_value(); }
void kel_spinbox_copy_title::set_input_limits(const keyboard_limits& l) { spinbox->set_input_limits(l); }
void kel_spinbox_copy_title::set_unit(uint16_t unit) { spinbox->set_input_unit(unit); }
