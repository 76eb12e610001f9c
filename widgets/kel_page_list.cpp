#include "widgets/kel_page_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_page_index_edit.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"

namespace {

constexpr uint32_t kPageSizes[] = {5, 10, 20, 50, 100, 200, 500};
constexpr int kPageSizeCount = (int)(sizeof kPageSizes / sizeof *kPageSizes);
constexpr const char* kBackground = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/window_background2.png";
constexpr const char* kRecord = "/run/media/mmcblk0p7/oscillograph/picture_suc/record/";
constexpr const char* kWithoutMenu = "without menu";
const char* const kMenuError[] = {"menu error", "menu error"};
enum { kJumpTitle, kJumpDefault, kJumpMax, kJumpMin };

kel_btn* page_button(kel_obj* bar, const char* name) {
    const std::string b = std::string(kRecord) + name;
    auto* btn = new kel_btn(bar, kel_img_set{b + ".png", b + "_hold.png", b + "_hov.png"});
    btn->set_img_width(42);
    btn->set_img_height(36);
    btn->set_size(42, 36);
    return btn;
}

const menu_row* row_of(const page_menu* m, size_t entry) {
    if (!m || !m->section || m->section->rows.size() < entry)
        return nullptr;
    return m->section->rows[entry - 1];
}

} // namespace

uint32_t rows_per_page_of(int item) {
    if (item < 0)
        return kPageSizes[0];
    return kPageSizes[std::min(item, kPageSizeCount - 1)];
}

kel_page_list::kel_page_list(kel_obj* parent) : kel_widget(parent) {
    std::snprintf(jump_texts[kJumpTitle], sizeof jump_texts[0], "%s", "跳转到页码");
    std::snprintf(jump_texts[kJumpDefault], sizeof jump_texts[0], "1");
    std::snprintf(jump_texts[kJumpMin], sizeof jump_texts[0], "1");
    std::snprintf(jump_texts[kJumpMax], sizeof jump_texts[0], "999999");
    reload_menu();
    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_page_list::on_update);
    lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(obj, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);

    bar = new kel_img(this, kBackground);
    bar->bind_scroll();
    lv_obj_set_flex_flow(bar->obj, LV_FLEX_FLOW_ROW_WRAP);
    lv_obj_set_style_pad_all(bar->obj, 0, 0);
    lv_obj_set_flex_align(bar->obj, LV_FLEX_ALIGN_SPACE_AROUND, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    bar->clear_flag(LV_OBJ_FLAG_SCROLLABLE);

    total_label = new kel_label(bar, 16, "");
    page_size_button = new kel_drop_btn(bar, 2, kMenuError, 160, 0);
    page_size_button->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    page_size_button->set_img_height(29);
    page_size_button->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_page_list::on_page_size);
    first_button = page_button(bar, "kt");
    first_button->add_event(LV_EVENT_CLICKED, this, &kel_page_list::on_first);
    prev_button = page_button(bar, "syj");
    prev_button->add_event(LV_EVENT_CLICKED, this, &kel_page_list::on_prev);
    keyboard_text_limits limits{jump_texts[kJumpTitle], jump_texts[kJumpDefault], jump_texts[kJumpMax],
                                jump_texts[kJumpMin]};
    jump_box = new kel_page_index_edit(bar, &limits, 66);
    jump_box->set_size(36, 24);
    jump_box->set_text("1");
    jump_box->add_event(get_event_keyboard(), this, &kel_page_list::on_jump);
    page_count_label = new kel_label(bar, 16, "");
    next_button = page_button(bar, "xyj");
    next_button->add_event(LV_EVENT_CLICKED, this, &kel_page_list::on_next);
    last_button = page_button(bar, "kj");
    last_button->add_event(LV_EVENT_CLICKED, this, &kel_page_list::on_last);
    bar->add_event(LV_EVENT_SIZE_CHANGED, this, &kel_page_list::on_bar_changed);
    bar->add_event(LV_EVENT_CHILD_CHANGED, this, &kel_page_list::on_bar_changed);

    body = new kel_img(this, kBackground);
    lv_obj_set_flex_flow(body->obj, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(body->obj, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER);
    body->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    load_texts();
}

kel_page_list::~kel_page_list() { release_page_menu(menu); }

void kel_page_list::reload_menu() { menu = load_page_menu("PAGE_LIST", menu); }

void kel_page_list::hand_jump_limits() {
    const char* texts[4] = {jump_texts[kJumpTitle], jump_texts[kJumpDefault], jump_texts[kJumpMax],
                            jump_texts[kJumpMin]};
    jump_box->set_text_limits(texts);
}

void kel_page_list::load_texts() {
    reload_menu();
    const menu_row* total = row_of(menu, 1);
    total_text = total && total->label ? total->label : kWithoutMenu;
    const menu_row* sizes = row_of(menu, 3);
    int n = 0;
    if (sizes)
        for (char* item : sizes->items)
            if (n < kMaxPageSizes)
                page_size_texts[n++] = item;
    const int keep = page_size_button->get_selected();
    if (n == 0)
        page_size_button->set_items(kMenuError, 2);
    else
        page_size_button->set_items(page_size_texts, n);
    page_size_button->set_selected(keep);
    const menu_row* title = row_of(menu, 4);
    std::snprintf(jump_texts[kJumpTitle], sizeof jump_texts[0], "%s",
                  title && title->label ? title->label : kWithoutMenu);
    hand_jump_limits();
    update_labels();
}

void kel_page_list::on_update(kas_event_t*) { load_texts(); }

bool kel_page_list::update_pages() {
    bool changed = false;
    const uint32_t per = rows_per_page ? rows_per_page : 1;
    const uint32_t n = (uint32_t)((row_total + per - 1) / per);
    if (n != page_count) {
        page_count = row_total == 0 ? 1 : n;
        std::snprintf(jump_texts[kJumpMax], sizeof jump_texts[0], "%u", page_count);
        hand_jump_limits();
        changed = true;
    }
    const uint32_t before = rows_on_page;
    if (current_page < page_count) {
        if (current_page == 0)
            current_page = 1;
        rows_on_page = per;
    } else {
        current_page = page_count;
        rows_on_page = row_total % per;
        if (rows_on_page == 0 && row_total != 0)
            rows_on_page = per;
    }
    return changed || rows_on_page != before;
}

void kel_page_list::update_labels() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", current_page);
    jump_box->set_text(buf);
    std::snprintf(buf, sizeof buf, "/%u", page_count);
    page_count_label->set_text(buf);
    total_label->set_text((total_text + std::to_string(row_total)).c_str());
}

void kel_page_list::set_row_total(uint32_t n) {
    row_total = n;
    update_pages();
    update_labels();
}

void kel_page_list::moved() {
    update_pages();
    update_labels();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_page_list::first_page() {
    if (current_page == 1)
        return;
    current_page = 1;
    moved();
}

void kel_page_list::prev_page() {
    if (current_page <= 1)
        return;
    current_page--;
    moved();
}

void kel_page_list::next_page() {
    if (current_page >= page_count)
        return;
    current_page++;
    moved();
}

void kel_page_list::last_page() {
    if (current_page == page_count)
        return;
    current_page = page_count;
    moved();
}

void kel_page_list::apply_page_size() {
    // The language file may offer more sizes than the table holds.
    rows_per_page = rows_per_page_of(page_size_button->get_selected());
    moved();
}

void kel_page_list::on_page_size(kas_event_t*) { apply_page_size(); }
void kel_page_list::on_first(kas_event_t*) { first_page(); }
void kel_page_list::on_prev(kas_event_t*) { prev_page(); }
void kel_page_list::on_next(kas_event_t*) { next_page(); }
void kel_page_list::on_last(kas_event_t*) { last_page(); }

void kel_page_list::on_jump(kas_event_t*) {
    const char* text = jump_box->get_out_text();
    char* end = nullptr;
    const long v = text ? std::strtol(text, &end, 10) : 0;
    const bool number = text && end != text;
    if (number && v >= 1 && (uint32_t)v <= page_count) {
        current_page = (uint32_t)v;
        update_pages();
    }
    update_labels();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_page_list::set_width(int16_t w) {
    for (kel_img* p : {bar, body}) {
        p->set_width(w);
        p->set_img_width(w);
    }
    fit_bar_height();
}

void kel_page_list::set_body_height(int16_t h) {
    bar->update_layout();
    const int16_t bh = bar->get_height();
    const int16_t rest = bh >= h ? 0 : (int16_t)(h - bh);
    body->set_height(rest);
    if (rest > 0)
        body->set_img_height(rest);
}

void kel_page_list::set_size(int16_t w, int16_t h) {
    set_width(w);
    set_body_height(h);
}

void kel_page_list::on_bar_changed(kas_event_t*) { fit_bar_height(); }

void kel_page_list::fit_bar_height() {
    const uint32_t n = bar->get_child_count();
    if (n == 0)
        return;
    // The bar is as tall as its wrapped rows, each row as tall as its tallest control: a row
    // counted by the control that starts it (the 24-pixel jump box under 36-pixel page keys)
    // leaves the keys of a narrow pane cut at both edges of the bar.
    const int w_bar = lv_obj_get_width(bar->obj);
    const int gap_x = lv_obj_get_style_pad_column(bar->obj, LV_PART_MAIN);
    const int gap_y = lv_obj_get_style_pad_row(bar->obj, LV_PART_MAIN);
    int rows = 0, row = 0, r = 0;
    bool row_empty = true;
    for (uint32_t i = 0; i < n; i++) {
        lv_obj_t* c = lv_obj_get_child(bar->obj, (int32_t)i);
        if (lv_obj_has_flag(c, LV_OBJ_FLAG_HIDDEN))
            continue;
        const int h = lv_obj_get_height(c), w = lv_obj_get_width(c);
        if (!row_empty && r + gap_x + w > w_bar) {
            rows += row + gap_y;
            row = 0;
            r = 0;
            row_empty = true;
        }
        r += (row_empty ? 0 : gap_x) + w;
        row = std::max(row, h);
        row_empty = false;
    }
    const int v = rows + row;
    if (v + 5 != lv_obj_get_height(bar->obj)) {
        bar->set_height((int16_t)(v + 5));
        bar->set_img_height((int16_t)(v + 5));
    }
}
