#include "widgets/kel_add_sub_box.h"

#include <string>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {
kel_img_set folder_set(const char* normal, const char* hold, const char* hover) {
    const std::string d = kAddSubFolder;
    return {d + normal, d + hold, d + hover};
}
} // namespace

kel_add_sub_box::kel_add_sub_box(kel_obj* parent, const char* title, int16_t edit_width, uint8_t layout)
    : kel_widget_title(parent, title) {
    edit = new kel_key_line_edit(this, edit_width);
    if (layout == 0) {
        lv_obj_align(edit->obj, LV_ALIGN_LEFT_MID, 100, 0);
        lv_obj_align(this->title->obj, LV_ALIGN_LEFT_MID, 0, 0);
        this->title->set_width(100);
    } else if (layout == 1) {
        edit->set_pos(0, 24);
    }
    plus_btn = new kel_btn(this, folder_set("add_off.png", "add_off_hold.png", "add_off_hov.png"));
    minus_btn = new kel_btn(this, folder_set("sub_off.png", "sub_off_hold.png", "sub_off_hov.png"));
    update_layout();
    plus_btn->set_pos((int16_t)(edit->get_x() + edit->get_width()), edit->get_y());
    update_layout();
    minus_btn->set_pos((int16_t)(plus_btn->get_x() + plus_btn->get_width()), plus_btn->get_y());
    edit->add_event(LV_EVENT_KEY, this, &kel_add_sub_box::cb_event_key);
    plus_btn->add_event(LV_EVENT_CLICKED, this, &kel_add_sub_box::cb_plus);
    minus_btn->add_event(LV_EVENT_CLICKED, this, &kel_add_sub_box::cb_minus);
}

void kel_add_sub_box::set_caption_width(int16_t width) {
    if (!title || !edit || !plus_btn || !minus_btn)
        return;
    title->set_width(width);
    lv_obj_align(edit->obj, LV_ALIGN_LEFT_MID, width, 0);
    update_layout();
    plus_btn->set_pos((int16_t)(edit->get_x() + edit->get_width()), edit->get_y());
    update_layout();
    minus_btn->set_pos((int16_t)(plus_btn->get_x() + plus_btn->get_width()), plus_btn->get_y());
    update_layout();
}

void kel_add_sub_box::cb_event_key(kas_event_t*) {
    DEBUG_PRINT("kel_add_sub_box::cb_event_key\r\n");
    const uint32_t key = active_keypad_key();
    if (key == KAE_KEY_KNOB_A_LEFT)
        event_value = kMinus;
    else if (key == KAE_KEY_KNOB_A_RIGHT)
        event_value = kPlus;
    else if (key == KAE_KEY_KNOB_A_PRESS)
        event_value = kPressed;
    else
        return;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_add_sub_box::cb_plus(kas_event_t*) {
    event_value = kPlus;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_add_sub_box::cb_minus(kas_event_t*) {
    event_value = kMinus;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_add_sub_box::cb_keyboard(kas_event_t*) { send_event(get_event_keyboard(), nullptr); }

void kel_add_sub_box::set_text(const char* text) { edit->set_text(text); }
const char* kel_add_sub_box::get_text() { return edit->get_text(); }

void kel_add_sub_box::enable_keyboard_input(const keyboard_limits& limits, char* buf, uint8_t size) {
    edit->enable_keyboard_input(limits, buf, size);
    edit->add_event(get_event_keyboard(), this, &kel_add_sub_box::cb_keyboard);
}

void kel_add_sub_box::set_input_limits(const keyboard_limits& limits) { edit->set_input_limits(limits); }
void kel_add_sub_box::get_input_limits(keyboard_limits* out) { edit->get_input_limits(out); }
void kel_add_sub_box::set_unit(uint16_t unit) { edit->set_input_unit(unit); }
double kel_add_sub_box::get_input_value() const { return edit->get_input_value(); }
void kel_add_sub_box::close_keyboard() { edit->close_keyboard(); }

void kel_add_sub_box::set_keyboard_title(const char* t) {
    keyboard_limits l;
    edit->get_input_limits(&l);
    l.title = t;
    edit->set_input_limits(l);
}

void kel_add_sub_box::set_plus_images(const kel_img_set& s) { plus_btn->set_normal_images(s); }
void kel_add_sub_box::set_minus_images(const kel_img_set& s) { minus_btn->set_normal_images(s); }
