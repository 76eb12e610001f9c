#include "widgets/kel_label_box.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_line_edit_box.h"
#include "widgets/kel_text_edit.h"

kel_label_box::kel_label_box(kel_obj* parent, const char* title, uint16_t w, uint8_t lay)
    : kel_widget_title(parent, title), width(w), layout(lay) {
    edit = new kel_text_edit(this, title, (int16_t)width);
    place_captioned_field(this, edit, layout);
    edit->add_event(get_event_keyboard(), this, &kel_label_box::on_field_keyboard);
}

void kel_label_box::on_field_keyboard(kas_event_t*) { send_event(get_event_keyboard(), nullptr); }
void kel_label_box::set_text(const char* text) { edit->set_text(text); }
const char* kel_label_box::get_text() { return edit->get_text(); }
void kel_label_box::set_reject_blank() { edit->set_reject_blank(); }
void kel_label_box::set_led_enable(bool on) { edit->led_enable = on ? 1 : 0; }
void kel_label_box::set_kb_max_length(int32_t n) { edit->set_kb_max_length(n); }
void kel_label_box::set_edit_pos(int16_t x, int16_t y) { edit->set_pos(x, y); }
