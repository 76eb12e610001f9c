#include "widgets/kel_drop_btn_title.h"

#include <algorithm>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit_box.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kRowsPerColumn = 6;
constexpr int kArrowRoom = 48;
}

int balanced_items_per_column(int count) {
    if (count <= 0)
        return 0;
    const int columns = (count + kRowsPerColumn - 1) / kRowsPerColumn;
    return (count + columns - 1) / columns;
}

kel_drop_btn_title::kel_drop_btn_title(kel_obj* parent, const char* title, int count, const char* const* items,
                                       int lay, uint16_t w, uint16_t per_column)
    : kel_widget_title(parent, title), width(w), items_per_column(per_column), layout(lay) {
    if (count > 0 && items_per_column == 0)
        items_per_column = (uint16_t)balanced_items_per_column(count);
    drop_btn = new kel_drop_btn(this, count, items, width, items_per_column);
    place_captioned_field(this, drop_btn, (uint8_t)(layout == 0 || layout == 1 ? layout : 2));
    drop_btn->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_drop_btn_title::cb_value_changed);
    drop_btn->add_event(get_event_keyboard(), this, &kel_drop_btn_title::cb_keyboard_input);
}

void kel_drop_btn_title::cb_value_changed(kas_event_t*) {
    if (auto_fit)
        fit();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_drop_btn_title::cb_keyboard_input(kas_event_t*) {
    DEBUG_PRINT("kel_drop_btn_title::cb_keyboard_input\r\n");
    send_event(get_event_keyboard(), nullptr);
}

void kel_drop_btn_title::set_text(const char* text) {
    if (!text) {
        ERROR_HEADER();
        log_error("text is nullptr\r\n");
        return;
    }
    drop_btn->set_text(text);
}

void kel_drop_btn_title::set_label_color(uint32_t argb) { drop_btn->set_label_color(argb); }
void kel_drop_btn_title::set_btn_x(int16_t x) { drop_btn->set_pos(x, 0); }

void kel_drop_btn_title::fit() {
    if (layout != 0 || !drop_btn)
        return;
    const int t = drop_btn->get_text_width();
    const int c = title ? title->get_text_width() : 0;
    const int w = width;
    const bool fits = t < w && (w - t) / 2 > 23;
    if (c > 95)
        drop_btn->set_pos((int16_t)(c + 5), 0);
    if (fits) {
        if (drop_btn->get_width() != w) {
            drop_btn->set_img_width((int16_t)w);
            lv_obj_align(drop_btn->arrow->obj, LV_ALIGN_RIGHT_MID, 0, 0);
            drop_btn->set_pos(100, 0);
        }
        return;
    }
    if (c <= 95) {
        drop_btn->set_pos((int16_t)(c + 5), 0);
        drop_btn->set_img_width((int16_t)std::max(t + kArrowRoom, w + 100 - (c + 5)));
    } else {
        drop_btn->set_img_width((int16_t)(t + kArrowRoom));
    }
    if (drop_btn->label)
        drop_btn->label->center();
    lv_obj_align(drop_btn->arrow->obj, LV_ALIGN_RIGHT_MID, 0, 0);
}

void kel_drop_btn_title::refresh_fit() {
    if (auto_fit)
        fit();
}

void kel_drop_btn_title::set_items(const char* const* texts, int n) { drop_btn->set_items(texts, n); }
void kel_drop_btn_title::set_items(const std::vector<std::string>& texts) { drop_btn->set_items(texts); }
void kel_drop_btn_title::set_selected(int i) {
    drop_btn->set_selected(i);
    if (auto_fit)
        fit();
}
int kel_drop_btn_title::get_selected() const { return drop_btn->get_selected(); }
const char* kel_drop_btn_title::get_selected_text() { return drop_btn->get_selected_text(); }
const char* kel_drop_btn_title::get_btn_text() { return drop_btn->get_btn_text(); }
const char* kel_drop_btn_title::get_text(int i) { return drop_btn->get_text(i); }
int kel_drop_btn_title::get_count() const { return drop_btn->get_count(); }
void kel_drop_btn_title::set_list_hidden(int i, bool on) { drop_btn->set_list_hidden(i, on); }
void kel_drop_btn_title::set_list_disabled(int i, bool on) { drop_btn->set_list_disabled(i, on); }
void kel_drop_btn_title::set_item_icon(int i, const char* path) { drop_btn->set_item_icon(i, path); }
void kel_drop_btn_title::set_item_icons(int n, const char* const* paths) { drop_btn->set_item_icons(n, paths); }
void kel_drop_btn_title::set_list_custom(int i, const keyboard_limits* l) { drop_btn->set_list_custom(i, l); }
void kel_drop_btn_title::set_value(double x) { drop_btn->set_value(x); }
double kel_drop_btn_title::get_value() const { return drop_btn->get_value(); }
void kel_drop_btn_title::restore_previous() { drop_btn->restore_previous(); }
void kel_drop_btn_title::set_items_per_column(uint16_t n) { drop_btn->set_items_per_column(n); }
void kel_drop_btn_title::set_max_list_height(uint16_t h) { drop_btn->set_max_list_height(h); }
void kel_drop_btn_title::set_text_width(uint16_t w) {
    drop_btn->set_text_width(w);
    drop_btn->set_img_width((int16_t)w);
}
