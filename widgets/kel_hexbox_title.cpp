#include "widgets/kel_hexbox_title.h"

#include "widgets/kel_hexbox.h"
#include "widgets/kel_line_edit_box.h"
#include "toolkit/lvgl.h"

kel_hexbox_title::kel_hexbox_title(kel_obj* parent, const char* title, uint8_t d, int16_t w, uint8_t lay)
    : kel_widget_title(parent, title), digits(d), width(w), layout(lay) {
    hexbox = new kel_hexbox(this, digits, width);
    place_captioned_field(this, hexbox, layout);
    hexbox->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_hexbox_title::on_change);
}

void kel_hexbox_title::on_change(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
void kel_hexbox_title::set_limits(uint64_t l, uint64_t m) { hexbox->set_limits(l, m); }
void kel_hexbox_title::set_value(uint64_t v) { hexbox->set_value(v); }
uint64_t kel_hexbox_title::get_value() { return hexbox->get_value(); }
void kel_hexbox_title::set_digits(uint8_t n) { hexbox->set_digits(n); }
