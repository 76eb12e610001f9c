#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_title.h"

#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_box.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_line_edit_box.h"
#include "toolkit/lvgl.h"

kel_analyze_hex_title::kel_analyze_hex_title(kel_obj* parent, const char* caption, uint8_t bw, uint8_t wt,
                                             uint16_t width, uint8_t lay)
    : kel_widget_title(parent, caption), bit_width(bw), word_total(wt), box_width(width), layout(lay) {
    box = new kel_analyze_hex_box(this, caption, bit_width, word_total, (int16_t)box_width);
    place_captioned_field(this, box, layout, false);
    box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_hex_title::on_box_changed);
    box->add_event(get_event_keyboard(), this, &kel_analyze_hex_title::on_box_changed);
}

void kel_analyze_hex_title::on_box_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }

void kel_analyze_hex_title::set_bit_width(uint8_t n) {
    bit_width = n;
    box->set_bit_width(n);
}

void kel_analyze_hex_title::set_word_total(uint8_t n) {
    word_total = n;
    box->set_word_total(n);
}

void kel_analyze_hex_title::set_value(const uint8_t* bytes) { box->set_value(bytes); }

bool kel_analyze_hex_title::get_data(uint8_t* destination, int len) { return box->get_data(destination, len); }
