#include "widgets/kel_label_edit.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit.h"
#include "widgets/kel_text_edit.h"
#include "toolkit/lvgl.h"

kel_label_edit::kel_label_edit(kel_obj* parent, const char* text) : kel_img(parent, kLabelPlateOff) {
    caption = new kel_label(this, 16, text);
    if (caption->obj)
        lv_obj_align(caption->obj, LV_ALIGN_LEFT_MID, 10, 0);
    edit = new kel_text_edit(this, "", 150);
    if (edit->obj)
        lv_obj_align(edit->obj, LV_ALIGN_LEFT_MID, 50, 0);
    edit->set_kb_max_length(kLabelNameMax);
    edit->add_event(LV_EVENT_CLICKED, this, &kel_label_edit::on_field_clicked);
    edit->add_event(get_event_keyboard(), this, &kel_label_edit::on_field_keyboard);
}

void kel_label_edit::on_field_clicked(kas_event_t*) { send_event(LV_EVENT_CLICKED, nullptr); }

void kel_label_edit::on_field_keyboard(kas_event_t*) {
    edit->set_src(kEditOnPicture);
    send_event(get_event_keyboard(), (void*)edit->get_text());
}

void kel_label_edit::set_text(const char* text) { edit->set_text(text); }
const char* kel_label_edit::get_text() { return edit->get_text(); }
void kel_label_edit::set_caption(const char* text) { caption->set_text(text); }

void kel_label_edit::set_on(bool on) {
    set_src(on ? kLabelPlateOn : kLabelPlateOff);
    edit->set_src(on ? kEditOnPicture : kEditOffPicture);
}

void kel_label_edit::click_edit() { edit->send_event(LV_EVENT_CLICKED, nullptr); }
