#include "widgets/kel_tabview.h"

#include <cstdio>
#include <string>

#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kOneTrack = 255;
constexpr int16_t kTabWidth = 100;
constexpr int16_t kCaptionRoom = 96;
const std::string kBackground = std::string(kWidgetPictures) + "tabview/tabview_bg.png";
} // namespace

kel_tabview::kel_tabview(kel_obj* parent, int16_t width, int16_t height, int tab_count, uint8_t anim)
    : kel_img(parent, kBackground.c_str()), animate(anim) {
    stretch(width, height);
    set_size(width, height);
    set_flex_column();
    tab_btns = new kel_one_check_btns(this, tab_count, kOneTrack, true);
    tab_btns->set_btn_gap(0);
    tab_btns->set_btn_width(kTabWidth);
    tab_btns->set_all_btn_images(widget_img_set("tabview/btn_on.png", "tabview/btn_on_hold.png", "tabview/btn_on_hov.png"),
                                 widget_img_set("tabview/btn_off.png", "tabview/btn_off_hold.png",
                                                "tabview/btn_off_hov.png"));
    update_layout();
    const int16_t row_h = tab_btns->obj ? tab_btns->get_height() : 0;
    content = new kel_img(this, kBackground.c_str());
    content->stretch(width, (int16_t)(height - row_h));
    lv_obj_set_style_img_opa(content->obj, 0, 0);
    content->set_size(width, (int16_t)(height - row_h));
    lv_obj_set_scrollbar_mode(content->obj, LV_SCROLLBAR_MODE_OFF);
    content->add_flag(LV_OBJ_FLAG_SCROLLABLE);
    content->set_flex_row();
    lv_obj_set_scroll_snap_x(content->obj, LV_SCROLL_SNAP_CENTER);
    content->add_flag(LV_OBJ_FLAG_SCROLL_ONE);
    content->clear_flag(LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    for (int i = 0; i < tab_count; i++) {
        lv_obj_t* page = lv_obj_create(content->obj);
        lv_obj_set_size(page, LV_PCT(100), LV_PCT(99));
        lv_obj_clear_flag(page, LV_OBJ_FLAG_CLICK_FOCUSABLE);
        lv_obj_add_flag(page, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
        // A swipe sideways changes the tab; a page taller than the view scrolls up and down.
        lv_obj_set_scroll_dir(page, LV_DIR_VER);
        lv_obj_set_style_opa(page, 255, LV_PART_SCROLLBAR);
        lv_obj_set_style_bg_color(page, lv_color_hex(0x3399FF), LV_PART_SCROLLBAR);
        lv_obj_set_style_width(page, 4, LV_PART_SCROLLBAR);
        lv_obj_set_style_pad_all(page, 1, 0);
        lv_obj_set_style_outline_width(page, 0, 0);
        lv_obj_set_style_radius(page, 0, 0);
        lv_obj_set_style_border_width(page, 0, 0);
        lv_obj_set_style_bg_opa(page, 0, 0);
        kel_obj_sample::wrap(page)->bind_scroll();
        pages.push_back(page);
        tab_labels.push_back(nullptr);
    }
    lv_obj_set_style_opa(obj, 255, 0);
    if (tab_btns->obj)
        tab_btns->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_tabview::on_tab_changed);
    content->add_event(LV_EVENT_SCROLL_END, this, &kel_tabview::on_scroll_end);
}

void kel_tabview::on_tab_changed(kas_event_t*) {
    lv_obj_scroll_to_x(content->obj, (lv_coord_t)(tab_btns->get_selected() * content->get_width()),
                       animate ? LV_ANIM_ON : LV_ANIM_OFF);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_tabview::on_scroll_end(kas_event_t*) {
    const int w = content->get_width();
    const int page = w > 0 ? lv_obj_get_scroll_x(content->obj) / w : 0;
    if (page == tab_btns->get_selected())
        return;
    tab_btns->set_selected(page);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_tabview::set_btn_text(int i, const char* text) {
    kel_btn* b = tab_btns->get_btn(i);
    if (!b || i >= (int)tab_labels.size())
        return;
    if (!tab_labels[i]) {
        std::printf("set_btn_text_BULLBULL\r\n");
        tab_labels[i] = new kel_label(b, 16);
        tab_labels[i]->center();
    }
    kel_label* l = tab_labels[i];
    l->set_text(text ? text : "");
    if (l->get_text_width() >= kCaptionRoom) {
        l->set_width(kCaptionRoom);
        lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    }
    l->center();
}

void kel_tabview::set_btn_texts(int n, const char* const* texts) {
    for (int i = 0; i < n && texts; i++)
        set_btn_text(i, texts[i]);
}

void kel_tabview::set_active(int i) {
    tab_btns->set_selected(i);
    lv_obj_scroll_to_x(content->obj, (lv_coord_t)(i * content->get_width()), LV_ANIM_OFF);
}

int kel_tabview::get_active() const { return tab_btns->get_selected(); }

kel_obj* kel_tabview::get_tab(int i) {
    return i >= 0 && i < (int)pages.size() ? kel_obj_sample::wrap(pages[i]) : nullptr;
}
kel_obj* kel_tabview::get_btn_row() { return kel_obj_sample::wrap(lv_obj_get_child(obj, 0)); }
kel_obj* kel_tabview::get_content() { return kel_obj_sample::wrap(lv_obj_get_child(obj, 1)); }
