#include "widgets/kel_table_cell.h"

#include <algorithm>

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint32_t kCellBg = 0x32414B, kRowBg = 0x3C414B, kSelected = 0x3399FF;
constexpr int16_t kCellHeight = 36;
} // namespace

kel_table_cell::kel_table_cell(kel_obj* parent) : kel_widget(parent) {
    set_size(100, kCellHeight);
    lv_obj_set_style_border_width(obj, 1, 0);
    lv_obj_set_style_border_color(obj, lv_color_hex(0xFFFFFF), 0);
    lv_obj_set_style_border_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(kCellBg), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    label = new kel_label(this, 16, "");
    label->center();
    label->add_flag(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_EVENT_BUBBLE);
}

void kel_table_cell::set_text(const std::string& text) {
    label->set_text(text.c_str());
    label->center();
}
std::string kel_table_cell::get_text() { return label->obj ? lv_label_get_text(label->obj) : ""; }
void kel_table_cell::set_text_color(uint32_t argb) { label->set_text_color(argb); }
void kel_table_cell::set_bg_color(uint32_t argb) { lv_obj_set_style_bg_color(obj, lv_color_hex(argb & 0xFFFFFF), 0); }
void kel_table_cell::set_font_size(uint16_t size) { label->set_font_size(size); }
void kel_table_cell::set_label_width(int16_t w, uint8_t long_mode) {
    label->set_width(w);
    lv_label_set_long_mode(label->obj, long_mode);
}
void kel_table_cell::align_label(uint8_t align, int16_t x, int16_t y) { lv_obj_align(label->obj, (lv_align_t)align, x, y); }
void kel_table_cell::set_cell_size(int16_t w, int16_t h) {
    set_size(w, h);
    label->center();
}

void kel_table_cell::set_state(bool selected, bool single, int position) {
    if (selected) {
        lv_obj_set_style_bg_color(obj, lv_color_hex(kSelected), 0);
        if (!single)
            lv_obj_set_style_border_side(obj,
                                         position == 0 ? LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM | LV_BORDER_SIDE_LEFT
                                                       : LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM | LV_BORDER_SIDE_RIGHT,
                                         0);
        return;
    }
    lv_obj_set_style_border_side(obj, LV_BORDER_SIDE_FULL, 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(kRowBg), 0);
}

kel_table_list::kel_table_list(kel_obj* parent, const uint16_t* widths, uint16_t n) : kel_widget(parent) {
    set_height(kCellHeight);
    lv_obj_set_width(obj, LV_SIZE_CONTENT);
    set_flex_row();
    for (uint16_t i = 0; i < n; i++)
        cells.push_back(make_cell(widths ? widths[i] : 100));
    column_count = n;
}

kel_table_cell* kel_table_list::make_cell(uint16_t width) {
    auto* c = new kel_table_cell(this);
    c->add_flag(LV_OBJ_FLAG_EVENT_BUBBLE);
    c->set_cell_size((int16_t)width, kCellHeight);
    return c;
}

void kel_table_list::set_cell_count(uint16_t n) {
    while (cells.size() > n) {
        cells.back()->close();
        cells.pop_back();
    }
    while (cells.size() < n)
        cells.push_back(make_cell(100));
    column_count = n;
}

void kel_table_list::set_cell_widths(const int16_t* w, uint16_t n) {
    if (!w || n > column_count)
        return;
    for (uint16_t i = 0; i < n; i++)
        set_cell_width((uint16_t)w[i], i);
}

void kel_table_list::set_cell_width(uint16_t w, uint16_t index) {
    if (kel_table_cell* c = get_cell(index)) {
        c->set_cell_size((int16_t)w, c->get_height());
        c->set_label_width((int16_t)w, LV_LABEL_LONG_SCROLL_CIRCULAR);
        c->label->center();
    }
}

void kel_table_list::set_cell_text(uint16_t index, const std::string& text) {
    if (kel_table_cell* c = get_cell(index))
        c->set_text(text);
}
std::string kel_table_list::get_cell_text(uint16_t index) {
    kel_table_cell* c = get_cell(index);
    return c ? c->get_text() : "";
}
kel_table_cell* kel_table_list::get_cell(uint16_t index) { return index < cells.size() ? cells[index] : nullptr; }
void kel_table_list::set_cell_text_color(uint16_t index, uint32_t colour) {
    if (kel_table_cell* c = get_cell(index))
        c->set_text_color(colour);
}
void kel_table_list::set_cell_bg_color(uint16_t index, uint32_t colour) {
    if (kel_table_cell* c = get_cell(index))
        c->set_bg_color(colour);
}
void kel_table_list::set_text_color(uint32_t colour) {
    for (kel_table_cell* c : cells)
        c->set_text_color(colour);
}
void kel_table_list::set_bg_color(uint32_t colour) {
    for (kel_table_cell* c : cells)
        c->set_bg_color(colour);
}
void kel_table_list::set_font_size(uint16_t size) {
    for (kel_table_cell* c : cells)
        c->set_font_size(size);
}
void kel_table_list::set_cell_selected(uint16_t index, bool on) {
    if (kel_table_cell* c = get_cell(index))
        c->set_state(on, cells.size() == 1, index);
}
void kel_table_list::set_selected(bool on) {
    for (uint16_t i = 0; i < cells.size(); i++)
        set_cell_selected(i, on);
}

kel_table_custom::kel_table_custom(kel_obj* parent, const uint16_t* widths, uint16_t cols, uint16_t nrows)
    : kel_widget(parent), column_count(std::min<uint16_t>(cols, 255)) {
    if (lv_group_t* g = kel_input_group()) {
        lv_group_add_obj(g, obj);
        lv_group_focus_obj(obj);
    }
    for (uint16_t i = 0; i < column_count && widths; i++)
        column_widths[i] = widths[i];
    set_flex_column();
    for (uint16_t i = 0; i < nrows; i++)
        add_row();
}

kel_table_list* kel_table_custom::make_row() {
    auto* r = new kel_table_list(this, column_widths, column_count);
    r->add_event(get_event_keyboard(), this, &kel_table_custom::on_row_keyboard);
    r->add_event(LV_EVENT_CLICKED, this, &kel_table_custom::on_row_clicked);
    return r;
}

void kel_table_custom::add_row() {
    rows.push_back(make_row());
    row_count = (uint16_t)rows.size();
}

void kel_table_custom::set_row_count(uint16_t n) {
    while (rows.size() > n) {
        rows.back()->close();
        rows.pop_back();
    }
    while (rows.size() < n)
        rows.push_back(make_row());
    row_count = n;
    if (selected_row >= row_count)
        selected_row = -1;
}

void kel_table_custom::reserve_rows(uint16_t n) {
    max_row = n;
    while (rows.size() < n)
        rows.push_back(make_row());
}

void kel_table_custom::set_col_count(uint16_t n) {
    column_count = n;
    for (kel_table_list* r : rows)
        r->set_cell_count(n);
}
void kel_table_custom::set_col_width(uint16_t col, uint16_t w) {
    if (col < 255)
        column_widths[col] = w;
    for (kel_table_list* r : rows)
        r->set_cell_width(w, col);
}
void kel_table_custom::set_col_widths(const int16_t* w) {
    for (uint16_t i = 0; i < column_count && w; i++)
        set_col_width(i, (uint16_t)w[i]);
}
void kel_table_custom::set_row_height(int16_t h) {
    for (kel_table_list* r : rows) {
        r->set_height(h);
        for (kel_table_cell* c : r->cells)
            c->set_cell_size(c->get_width(), h);
    }
}
void kel_table_custom::set_font_size(uint16_t size) {
    for (kel_table_list* r : rows)
        r->set_font_size(size);
}
void kel_table_custom::set_cell_text(uint16_t row, uint16_t col, const std::string& text) {
    if (row < rows.size())
        rows[row]->set_cell_text(col, text);
}
void kel_table_custom::set_row_texts(uint16_t row, const std::vector<std::string>& texts) {
    if (row >= rows.size() || texts.size() < column_count)
        return;
    for (uint16_t c = 0; c < column_count; c++)
        rows[row]->set_cell_text(c, texts[c]);
}
std::string kel_table_custom::get_cell_text(uint16_t row, uint16_t col) {
    return row < rows.size() ? rows[row]->get_cell_text(col) : "";
}
void kel_table_custom::set_cell_text_color(unsigned cell, uint32_t colour) {
    if (column_count && cell / column_count < rows.size())
        rows[cell / column_count]->set_cell_text_color((uint16_t)(cell % column_count), colour);
}
void kel_table_custom::set_cell_bg_color(unsigned cell, uint32_t colour) {
    if (column_count && cell / column_count < rows.size())
        rows[cell / column_count]->set_cell_bg_color((uint16_t)(cell % column_count), colour);
}
void kel_table_custom::set_row_text_color(uint16_t row, uint32_t colour) {
    if (row < rows.size())
        rows[row]->set_text_color(colour);
}
void kel_table_custom::set_col_text_color(uint16_t col, uint32_t colour) {
    for (kel_table_list* r : rows)
        r->set_cell_text_color(col, colour);
}
void kel_table_custom::set_row_bg_color(uint16_t row, uint32_t colour) {
    if (row < rows.size())
        rows[row]->set_bg_color(colour);
}
void kel_table_custom::set_col_bg_color(uint16_t col, uint32_t colour) {
    for (kel_table_list* r : rows)
        r->set_cell_bg_color(col, colour);
}

void kel_table_custom::mark_rows() {
    for (size_t i = 0; i < rows.size(); i++)
        rows[i]->set_selected((int)i == selected_row);
}

void kel_table_custom::select_row(int row) {
    selected_row = row;
    mark_rows();
}

void kel_table_custom::on_row_clicked(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_current_target(e);
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i]->obj == target) {
            select_row((int)i);
            return;
        }
}

void kel_table_custom::on_row_keyboard(kas_event_t*) { send_event(get_event_selected(), nullptr); }

void kel_table_custom::enable_keys() {
    keys_enabled = true;
    add_event(LV_EVENT_KEY, this, &kel_table_custom::on_key_event);
}

void kel_table_custom::on_key_event(kas_event_t* e) {
    const uint32_t key = event_key(e);
    if (key == KAE_KEY_KNOB_A_RIGHT)
        selected_row = std::min<int32_t>(selected_row + 1, max_row);
    else if (key == KAE_KEY_KNOB_A_LEFT)
        selected_row = std::max<int32_t>(selected_row - 1, 0);
    else if (key == KAE_KEY_KNOB_A_PRESS) {
        send_event(get_event_selected(), nullptr);
        return;
    } else
        return;
    mark_rows();
}
