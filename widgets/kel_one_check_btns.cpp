#include "widgets/kel_one_check_btns.h"

#include <algorithm>
#include <string>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

kel_img_set widget_img_set(const char* normal, const char* hold, const char* hover) {
    const std::string d = kWidgetPictures;
    return {d + normal, d + hold, d + hover};
}

kel_one_check_btns::kel_one_check_btns(kel_obj* parent, int n, int track, bool horiz)
    : count(n), per_track(track), horizontal(horiz) {
    create(parent);
}

void kel_one_check_btns::create(kel_obj* parent) {
    ERROR_HEADER();
    log_error("btn_num = %d\r\n", count);
    if (count <= 0 || !parent || !parent->obj)
        return;
    set_lv_obj(lv_img_create(parent->obj), true, true);
    lv_obj_set_size(obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    if (horizontal)
        set_flex_row();
    else
        set_flex_column();
    const kel_img_set on = widget_img_set("mutu_switch/mutu_on.png", "mutu_switch/mutu_on_hold.png",
                                          "mutu_switch/mutu_on_hov.png");
    const kel_img_set off = widget_img_set("mutu_switch/mutu_off.png", "mutu_switch/mutu_off_hold.png",
                                           "mutu_switch/mutu_off_hov.png");
    for (int i = 0; i < count; i++) {
        auto* b = new kel_btn(this, on, off, false);
        btns.push_back(b);
        b->add_event(LV_EVENT_CLICKED, this, &kel_one_check_btns::on_btn_click);
        const int rest = per_track == 0 ? i : i % per_track;
        if (i > 0 && rest == 0)
            b->add_flag(LV_OBJ_FLAG_FLEX_IN_NEW_TRACK);
    }
    btns[0]->set_checked(true);
}

void kel_one_check_btns::set_selected(int i) {
    if (i == -1) {
        if (selected >= 0 && selected < (int)btns.size())
            btns[selected]->set_checked(false);
        selected = -1;
        return;
    }
    // Any other negative index would reach before the buttons.
    if (i < 0 || i >= count || i >= (int)btns.size() || i == selected)
        return;
    if (selected >= 0 && selected < (int)btns.size())
        btns[selected]->set_checked(false);
    btns[i]->set_checked(true);
    selected = i;
}

void kel_one_check_btns::on_btn_click(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    int index = 0;
    for (int i = 0; i < (int)btns.size(); i++)
        if (btns[i]->obj == target) {
            index = i;
            break;
        }
    if (index != selected) {
        if (selected >= 0 && selected < (int)btns.size())
            btns[selected]->set_checked(false);
        btns[index]->set_checked(true);
        selected = index;
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (always_notify) {
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
}

void kel_one_check_btns::add_text(const char* const* texts, int n) {
    if (!texts) {
        ERROR_HEADER();
        log_error("add_text text == NULL\r\n");
        return;
    }
    if (n > count) {
        ERROR_HEADER();
        log_error("add_text num > btn_num\r\n");
        return;
    }
    for (int k = 0; k < n && k < (int)btns.size(); k++) {
        btns[k]->set_text(texts[k] ? texts[k] : "");
        const int16_t need = (int16_t)(btns[k]->get_text_width() + 10);
        if (btns[k]->get_width() < need)
            btns[k]->set_img_width(need);
    }
}

void kel_one_check_btns::add_text(int i, const char* text) {
    if (!text) {
        ERROR_HEADER();
        log_error("add_text text == NULL\r\n");
        return;
    }
    if (i < 0 || i >= (int)btns.size()) {
        ERROR_HEADER();
        log_error("add_text id > btn_num\r\n");
        return;
    }
    btns[i]->set_text(text);
}

void kel_one_check_btns::set_btn_images(int i, const kel_img_set& c, const kel_img_set& n) {
    if (i >= 0 && i < (int)btns.size())
        btns[i]->set_images(c, n);
}

void kel_one_check_btns::set_all_btn_images(const kel_img_set& c, const kel_img_set& n) {
    for (kel_btn* b : btns)
        b->set_images(c, n);
}

void kel_one_check_btns::set_btn_gap(int16_t g) {
    for (size_t i = 0; i + 1 < btns.size(); i++) {
        lv_obj_set_style_pad_left(btns[i]->obj, 0, 0);
        lv_obj_set_style_pad_right(btns[i]->obj, g, 0);
    }
    refresh_style();
}

void kel_one_check_btns::set_btn_gap_y(int16_t g) {
    for (size_t i = 0; i + 1 < btns.size(); i++) {
        lv_obj_set_style_pad_top(btns[i]->obj, 0, 0);
        lv_obj_set_style_pad_bottom(btns[i]->obj, g, 0);
    }
    refresh_style();
}

namespace {
// The width a button needs for its caption: the text with 5 pixels each side, or after the inset.
int16_t caption_room(kel_btn* b, int16_t inset) {
    const int16_t text = b->get_text_width();
    return static_cast<int16_t>(inset > 0 ? inset + text + 8 : text + 10);
}
} // namespace

void kel_one_check_btns::set_btn_width(int16_t w) {
    for (kel_btn* b : btns)
        b->set_img_width(std::max(w, caption_room(b, caption_inset)));
}

void kel_one_check_btns::set_per_track(int n) {
    per_track = n;
    for (int i = 0; i < (int)btns.size(); i++) {
        if (i > 0 && n > 0 && i % n == 0)
            btns[i]->add_flag(LV_OBJ_FLAG_FLEX_IN_NEW_TRACK);
        else
            btns[i]->clear_flag(LV_OBJ_FLAG_FLEX_IN_NEW_TRACK);
    }
}

void kel_one_check_btns::set_caption_inset(int16_t inset) {
    caption_inset = inset;
    for (kel_btn* b : btns) {
        b->update_layout();
        if (b->get_width() < caption_room(b, inset))
            b->set_img_width(caption_room(b, inset));
    }
}

void kel_one_check_btns::set_btn_height(int16_t h) {
    for (kel_btn* b : btns)
        b->set_img_height(h);
}

void kel_one_check_btns::clear_btn_flag(uint32_t flag) {
    for (kel_btn* b : btns)
        b->clear_flag(flag);
}

void kel_one_check_btns::set_btn_hidden(int i) {
    if (i >= 0 && i < (int)btns.size())
        btns[i]->set_hidden(true);
}
