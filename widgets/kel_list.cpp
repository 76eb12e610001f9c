#include "widgets/kel_list.h"

#include <cstdio>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

kel_list::kel_list(kel_obj* parent, int count, const char* const* texts, int items_per_column)
    : kel_one_check_btns(parent, count, items_per_column, false), list_count(count) {
    const kel_img_set on = widget_img_set("list/list_hold.png", "list/list_hov.png", "list/list_hov.png");
    const kel_img_set off = widget_img_set("list/list_off.png", "list/list_hov.png", "list/list_hov.png");
    for (int i = 0; i < (int)btns.size(); i++) {
        kel_btn* b = btns[i];
        b->set_images(on, off);
        const char* t = texts && texts[i] ? texts[i] : "";
        auto* l = new kel_label(b, 14, t);
        l->center();
        labels.push_back(l);
        if (t[0] == '\0')
            b->set_hidden(true);
        b->add_event(LV_EVENT_CLICKED, this, &kel_list::on_item_click);
    }
}

void kel_list::on_item_click(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }

void kel_list::set_selected(int i) {
    if (i < list_count)
        kel_one_check_btns::set_selected(i);
}

const char* kel_list::get_selected_text() {
    if (selected < 0 || selected >= (int)labels.size() || !labels[selected]->obj)
        return nullptr;
    return lv_label_get_text(labels[selected]->obj);
}

void kel_list::set_list_hidden(int i, bool on) {
    std::printf("set_list_hidden, index = %d\r\n", i);
    if (i >= 0 && i < list_count && i < (int)btns.size())
        btns[i]->set_hidden(on);
}

void kel_list::set_list_disabled(int i, bool on) {
    if (i >= 0 && i < list_count && i < (int)btns.size())
        btns[i]->set_disabled(on);
}

void kel_list::set_item_icon(int i, const char* path) {
    if (!path || i < 0 || i >= list_count || i >= (int)btns.size())
        return;
    auto* icon = new kel_img(btns[i], path);
    lv_obj_align(icon->obj, LV_ALIGN_LEFT_MID, 8, 0);
    lv_obj_add_flag(icon->obj, LV_OBJ_FLAG_CLICKABLE);
    btns[i]->update_layout();
    lv_obj_align_to(labels[i]->obj, icon->obj, LV_ALIGN_OUT_RIGHT_MID, 4, 0);
    icon->add_event(LV_EVENT_CLICKED, this, &kel_list::cb_icon_click);
}

void kel_list::cb_icon_click(kas_event_t* e) {
    DEBUG_PRINT("kel_list::cb_icon_click\r\n");
    // The item is chosen as if its button was clicked.
    lv_obj_t* parent = lv_obj_get_parent(lv_event_get_target(e));
    if (parent)
        lv_event_send(parent, LV_EVENT_CLICKED, nullptr);
}

void kel_list::set_item_icons(int n, const char* const* paths) {
    for (int k = 0; k < n && paths; k++)
        set_item_icon(k, paths[k]);
}

void kel_list::set_item_width(int16_t w) {
    for (kel_btn* b : btns)
        b->set_img_width(w);
}

void kel_list::set_label_width(int16_t w) {
    for (kel_label* l : labels) {
        l->set_width(w);
        lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_set_style_text_align(l->obj, LV_TEXT_ALIGN_CENTER, 0);
        l->center();
    }
}
