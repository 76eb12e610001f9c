#include "widgets/kel_switch.h"

#include <cstdio>

#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit_box.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kDialogOn = 58, kDialogOff = 59;
}

kel_switch::kel_switch(kel_obj* parent, const char* title, uint8_t layout) : kel_widget_title(parent, title) {
    btn = new kel_btn(this, widget_img_set("switch/on.png", "switch/on_hold.png", "switch/on_hov.png"),
                      widget_img_set("switch/off.png", "switch/off_hold.png", "switch/off_hov.png"), true);
    place_captioned_field(this, btn, layout);
    on_label = new kel_label(btn, 16, get_dialog_content(kDialogOn).c_str());
    lv_obj_align(on_label->obj, LV_ALIGN_LEFT_MID, 20, 0);
    on_label->set_hidden(true);
    off_label = new kel_label(btn, 16, get_dialog_content(kDialogOff).c_str());
    lv_obj_align(off_label->obj, LV_ALIGN_RIGHT_MID, -20, 0);
    btn->add_event(LV_EVENT_CLICKED, this, &kel_switch::on_click);
}

kel_switch::~kel_switch() { std::printf("kel_switch::~kel_switch()\r\n"); }

void kel_switch::show_state() {
    const bool on = btn->is_checked();
    on_label->set_hidden(!on);
    off_label->set_hidden(on);
}

void kel_switch::on_click(kas_event_t*) {
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    show_state();
}

void kel_switch::set_checked(bool on) {
    btn->set_checked(on);
    show_state();
}

bool kel_switch::is_checked() const { return btn->is_checked(); }

void kel_switch::set_state_texts(const char* on_text, const char* off_text) {
    on_label->set_text(on_text ? on_text : "");
    off_label->set_text(off_text ? off_text : "");
    lv_obj_align(on_label->obj, LV_ALIGN_LEFT_MID, 1, 0);
    lv_obj_align(off_label->obj, LV_ALIGN_RIGHT_MID, -1, 0);
}
