#include "widgets/kel_dialog_win.h"

#include <cstdio>

#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
constexpr int kOkText = 46;
constexpr int kCancelText = 47;

kel_btn* caption_button(kel_obj* parent, const std::string& caption) {
    auto* b = new kel_btn(parent);
    b->set_text(caption.c_str());
    b->set_img_width((int16_t)(b->get_text_width() + 20));
    if (b->get_label())
        b->get_label()->center();
    return b;
}

kel_label* centred_text(kel_obj* parent, const char* text, lv_align_t align, int16_t y, int16_t width) {
    auto* l = new kel_label(parent, 20, text);
    if (l->obj) {
        lv_obj_set_width(l->obj, width);
        lv_obj_set_style_text_align(l->obj, LV_TEXT_ALIGN_CENTER, 0);
        lv_obj_align(l->obj, align, 0, y);
    }
    return l;
}
} // namespace

kel_dialog_win::kel_dialog_win(const std::string& t, const std::string& m)
    : kel_window(gScreen(), kWindowTitleHeight, "Dialog", true, true, true), title(t), message(m) {
    set_size(460, 240);
    center();
    if (!title.empty())
        set_title(title.c_str());
    message_label = centred_text(background, "dailog_message", LV_ALIGN_TOP_MID, 30, 370);
    if (!message.empty())
        message_label->set_text(message.c_str());

    ok_btn = caption_button(background, get_dialog_content(kOkText));
    if (ok_btn->obj)
        lv_obj_align(ok_btn->obj, LV_ALIGN_BOTTOM_LEFT, 60, -30);
    ok_btn->add_event(LV_EVENT_CLICKED, this, &kel_dialog_win::ok_clicked);
    cancel_btn = caption_button(background, get_dialog_content(kCancelText));
    if (cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -60, -30);
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_dialog_win::cancel_clicked);

    // An invisible full-screen backdrop takes every press outside the dialog and goes with it.
    auto* back = new kel_img(gScreen_top(), kDialogBackdropPic);
    if (back->data)
        back->data->set_alpha(0);
    back->kel_obj::set_size(LV_PCT(100), LV_PCT(100));
    add_flag(LV_OBJ_FLAG_WIDGET_1);
    set_parent(back);
    key_lock_acquire();
}

kel_dialog_win::~kel_dialog_win() { key_lock_release(); }

void kel_dialog_win::ok_clicked(kas_event_t*) { on_confirm(); }
void kel_dialog_win::cancel_clicked(kas_event_t*) { on_cancel(); }

void kel_dialog_win::set_message(const std::string& m) {
    if (!message_label)
        return;
    message = m;
    if (!m.empty())
        message_label->set_text(m.c_str());
}

void kel_dialog_win::set_ok_text(const std::string& t) {
    if (ok_btn && !t.empty())
        ok_btn->set_text(t.c_str());
}
void kel_dialog_win::set_cancel_text(const std::string& t) {
    if (cancel_btn && !t.empty())
        cancel_btn->set_text(t.c_str());
}
void kel_dialog_win::set_ok_width(int16_t w) {
    if (ok_btn)
        ok_btn->set_img_width(w);
}
void kel_dialog_win::set_cancel_width(int16_t w) {
    if (cancel_btn)
        cancel_btn->set_img_width(w);
}
void kel_dialog_win::set_ok_hidden(bool hidden) {
    if (ok_btn)
        ok_btn->set_hidden(hidden);
}
void kel_dialog_win::set_cancel_hidden(bool hidden) {
    if (cancel_btn)
        cancel_btn->set_hidden(hidden);
}

kel_modal_win::kel_modal_win(kel_obj* parent, const char* name)
    : kel_window(parent, kWindowTitleHeight, name, false, false, false) {
    set_size(400, 240);
    center();
    centred_text(background, row_text(0), LV_ALIGN_TOP_MID, 30, 380);
    centred_text(background, row_text(1), LV_ALIGN_TOP_MID, 60, 380);
    auto* yes = caption_button(background, row_text(2));
    if (yes->obj)
        lv_obj_align(yes->obj, LV_ALIGN_BOTTOM_LEFT, 60, -30);
    yes->add_event(LV_EVENT_CLICKED, this, &kel_modal_win::yes_clicked);
    auto* no = caption_button(background, row_text(3));
    if (no->obj)
        lv_obj_align(no->obj, LV_ALIGN_BOTTOM_RIGHT, -60, -30);
    no->add_event(LV_EVENT_CLICKED, this, &kel_modal_win::no_clicked);
}

void kel_modal_win::yes_clicked(kas_event_t*) {
    std::printf("yes\n");
    on_yes();
}
void kel_modal_win::no_clicked(kas_event_t*) {
    std::printf("no\n");
    on_no();
}
