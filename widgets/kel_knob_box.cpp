#include "widgets/kel_knob_box.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_line_edit_box.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kFieldWidth = 120;
}

kel_knob_box::kel_knob_box(kel_obj* parent, const char* title, uint8_t layout) : kel_widget_title(parent, title) {
    edit = new kel_key_line_edit(this, kFieldWidth);
    place_captioned_field(this, edit, layout);
    edit->add_event(LV_EVENT_KEY, this, &kel_knob_box::cb_event_key);
    edit->add_event(get_event_keyboard(), this, &kel_knob_box::cb_keyboard);
}

void kel_knob_box::cb_event_key(kas_event_t*) {
    const uint32_t key = active_keypad_key();
    DEBUG_PRINT("key_value=%d\r\n", (int)key);
    if (key == KAE_KEY_KNOB_A_LEFT)
        event_value = kStepDown;
    else if (key == KAE_KEY_KNOB_A_RIGHT)
        event_value = kStepUp;
    else if (key == KAE_KEY_KNOB_A_PRESS)
        event_value = kPressed;
    else
        return;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_knob_box::cb_keyboard(kas_event_t*) { send_event(get_event_keyboard(), nullptr); }

void kel_knob_box::set_text(const char* text) { edit->set_text(text); }
const char* kel_knob_box::get_text() { return edit->get_text(); }
double kel_knob_box::get_input_value() const { return edit->get_input_value(); }
void kel_knob_box::enable_keyboard_input(const keyboard_limits& limits, char* buf, uint8_t size) {
    edit->enable_keyboard_input(limits, buf, size);
}
void kel_knob_box::set_input_limits(const keyboard_limits& limits) { edit->set_input_limits(limits); }
void kel_knob_box::set_input_type(int type) { edit->set_input_type(type); }
void kel_knob_box::set_input_range(double max, double min) { edit->set_input_range(max, min); }
void kel_knob_box::set_unit(uint16_t unit) { edit->set_input_unit(unit); }
void kel_knob_box::set_edit_width(int16_t width) { edit->set_img_width(width); }
void kel_knob_box::set_led_enable(uint8_t flag) { edit->led_enable = flag; }
