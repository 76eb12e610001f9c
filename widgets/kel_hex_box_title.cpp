#include "widgets/kel_hex_box_title.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_hex_box.h"
#include "widgets/kel_line_edit_box.h"
#include "toolkit/lvgl.h"

kel_hex_box_title::kel_hex_box_title(kel_obj* parent, const char* title, uint8_t b, uint8_t g, int16_t w,
                                     uint8_t lay)
    : kel_widget_title(parent, title), bits(b), groups(g), width(w), layout(lay) {
    build(title);
}

kel_hex_box_title::kel_hex_box_title(kel_obj* parent, const char* title, int digits, int16_t w, uint8_t lay)
    : kel_widget_title(parent, title), bits((uint8_t)(digits > 0 && digits < 64 ? 4 * digits : 8)), groups(1),
      width(w), layout(lay) {
    build(title);
}

void kel_hex_box_title::build(const char* title) {
    hex_box = new kel_hex_box(this, title, bits, groups, width);
    place_captioned_field(this, hex_box, layout, false);
    // The caption keeps its own width: one wider than the room before the field ("Payload
    // length") puts the field after it, as a captioned drop button does, instead of under it.
    kel_label* t = get_title_label();
    if (layout == 0 && t && t->obj) {
        const int c = t->get_text_width();
        if (c > 95)
            hex_box->set_pos((int16_t)(c + 5), 0);
    }
    hex_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_hex_box_title::on_change);
    hex_box->add_event(get_event_keyboard(), this, &kel_hex_box_title::on_change);
}

void kel_hex_box_title::on_change(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
void kel_hex_box_title::set_bits(uint8_t n) { hex_box->set_bits(n); }
void kel_hex_box_title::set_groups(uint8_t n) { hex_box->set_groups(n); }
void kel_hex_box_title::set_data(const uint8_t* d, const uint8_t* m) { hex_box->set_data(d, m); }
bool kel_hex_box_title::get_data(uint8_t* out, int len) { return hex_box->get_data(out, len); }
bool kel_hex_box_title::get_mask(uint8_t* out, int len) { return hex_box->get_mask(out, len); }
