#include "widgets/kel_key_line_edit_title.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_line_edit_box.h"

namespace {
constexpr uint8_t kResultSize = 10;
}

kel_key_line_edit_title::kel_key_line_edit_title(kel_obj* parent, const keyboard_limits* lim, char* out,
                                                 uint16_t w, uint8_t lay)
    : kel_widget_title(parent, lim ? lim->title : nullptr), width(w), layout(lay), limits(lim), out_buf(out) {
    edit = new kel_key_line_edit(this, (int16_t)width);
    place_captioned_field(this, edit, layout);
    edit->add_event(get_event_keyboard(), this, &kel_key_line_edit_title::on_field_keyboard);
    edit->enable_keyboard_input(lim ? *lim : keyboard_limits{}, out_buf, kResultSize);
}

void kel_key_line_edit_title::on_field_keyboard(kas_event_t*) { send_event(get_event_keyboard(), nullptr); }
void kel_key_line_edit_title::set_text(const char* text) { edit->set_text(text); }
const char* kel_key_line_edit_title::get_text() { return edit->get_text(); }
