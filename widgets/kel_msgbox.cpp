#include "widgets/kel_msgbox.h"

#include <cstring>

#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_backdrop.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
char g_title[50];
constexpr int kOkText = 46;
constexpr int kCancelText = 47;
constexpr int kUpgradeText = 41;

kel_btn* caption_button(kel_obj* parent, const std::string& caption, int min_width) {
    auto* b = new kel_btn(parent);
    b->set_text(caption.c_str());
    int w = b->get_text_width() + 20;
    if (w < min_width)
        w = min_width;
    b->set_img_width((int16_t)w);
    if (b->get_label())
        b->get_label()->center();
    return b;
}
} // namespace

const char* msgbox_last_title() { return g_title; }

kel_msgbox::kel_msgbox(kel_obj* parent, const char* title, const char* text, int btns, int kind)
    : kel_window(gScreen(), kWindowTitleHeight) {
    set_size(400, 250);
    set_title(title);
    add_close_btn();
    add_help_btn();
    buttons = btns;
    // Only kinds 0..3 have a picture.
    icon_kind = kind >= 0 && kind <= 3 ? kind : 0;
    std::memset(g_title, 0, sizeof g_title);
    if (title)
        std::strncpy(g_title, title, sizeof g_title - 1);

    if (parent) {
        set_parent(parent);
    } else {
        kel_obj* bw = make_top_backdrop(0);
        add_flag(LV_OBJ_FLAG_WIDGET_1);
        set_parent(bw);
    }

    icon = new kel_img(background, kMsgboxIcons[icon_kind]);
    if (icon->obj)
        lv_obj_align(icon->obj, LV_ALIGN_TOP_MID, 0, 10);
    text_label = new kel_label(background, 20, text);
    if (text_label->obj) {
        lv_obj_align(text_label->obj, LV_ALIGN_CENTER, 0, -40);
        lv_obj_set_width(text_label->obj, 360);
        lv_obj_set_style_text_align(text_label->obj, LV_TEXT_ALIGN_CENTER, 0);
    }
    if (buttons == 1 || buttons == 3) {
        ok_btn = caption_button(background, get_dialog_content(kOkText), 120);
        if (ok_btn->obj)
            lv_obj_align(ok_btn->obj, LV_ALIGN_BOTTOM_MID, -80, -20);
        ok_btn->add_event(LV_EVENT_CLICKED, this, &kel_msgbox::on_ok);
    }
    if (buttons == 2 || buttons == 3) {
        cancel_btn = caption_button(background, get_dialog_content(kCancelText), 120);
        if (cancel_btn->obj)
            lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_MID, 80, -20);
        cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_msgbox::on_cancel);
    }
    center();
    enable_title_drag();
    key_lock_acquire();
}

kel_msgbox::~kel_msgbox() {
    key_lock_release();
    kel_obj* s = gScreen();
    if (s && s->obj && lv_obj_is_valid(s->obj))
        lv_group_focus_obj(s->obj);
}

void kel_msgbox::on_ok(kas_event_t*) { send_event(LV_EVENT_READY, nullptr); }

void kel_msgbox::on_cancel(kas_event_t*) {
    if (send_event(LV_EVENT_CANCEL, nullptr) == LV_RES_OK)
        close();
}

void kel_msgbox::on_help() {
    if (!get_help_services().open_help)
        return;
    get_help_services().open_help(get_dialog_content(kUpgradeText) == g_title ? "UPDATA" : "STORAGE");
}

void kel_msgbox::set_close_hidden(bool hidden) {
    if (hidden)
        hide_close_btn();
}
