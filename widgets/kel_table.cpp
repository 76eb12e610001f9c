#include "widgets/kel_table.h"

#include <algorithm>
#include <cstdio>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint32_t kEvenRow = 0x3C414B, kOddRow = 0x282D37, kSelectedRow = 0x3399FF, kCellBg = 0x1A1A1A;
constexpr uint16_t kCellFont = 12;
constexpr int kStyleHeight = 36;

void set_cell_font(lv_obj_t* t, uint16_t size) {
    if (lv_font_t* f = kasv_font_manager::instance().get_font(kSystemFontFile, size, 0))
        lv_obj_set_style_text_font(t, f, LV_PART_ITEMS);
}
} // namespace

void set_cell_colour(std::vector<cell_colour>& list, int cell, uint32_t colour) {
    for (cell_colour& c : list)
        if (c.cell == cell) {
            c.colour = colour;
            return;
        }
    list.push_back({cell, colour});
}

kel_table::kel_table(kel_obj* parent) : kel_widget(parent) {
    make_table();
    set_cell_font(table, kCellFont);
    font_size = 12;
}

kel_table::kel_table(kel_obj* parent, const uint16_t* widths, uint16_t cols, uint16_t rows, uint16_t rh)
    : kel_widget(parent), column_count(cols), row_count(rows), row_height(rh) {
    cell_pad = (int16_t)(row_height < 14 ? 0 : row_height / 2 - 7);
    make_table();
    lv_table_set_row_cnt(table, row_count);
    set_text_crop(true);
    lv_table_set_col_cnt(table, column_count);
    if (widths)
        set_col_widths(widths);
    lv_obj_set_style_pad_top(table, cell_pad, LV_PART_ITEMS);
    lv_obj_set_style_pad_bottom(table, cell_pad, LV_PART_ITEMS);
    lv_obj_set_style_pad_left(table, 2, LV_PART_ITEMS);
    lv_obj_set_style_pad_right(table, 2, LV_PART_ITEMS);
    set_cell_font(table, kCellFont);
    lv_obj_set_style_height(table, kStyleHeight, LV_PART_ITEMS);
    font_size = 14;
}

void kel_table::make_table() {
    table = lv_table_create(obj);
    set_lv_obj(table, true, true);
    lv_obj_set_style_bg_color(table, lv_color_hex(kCellBg), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(table, 0, LV_PART_MAIN);
    lv_obj_set_style_border_width(table, 0, LV_PART_MAIN);
    lv_obj_set_style_border_color(table, lv_color_hex(0xFFFFFF), LV_PART_MAIN);
    lv_obj_set_style_bg_color(table, lv_color_hex(kCellBg), LV_PART_ITEMS);
    lv_obj_set_style_text_color(table, lv_color_hex(0xFFFFFF), LV_PART_ITEMS);
    add_event(LV_EVENT_DRAW_PART_BEGIN, this, &kel_table::on_draw_cell);
    bind_scroll();
}

void kel_table::apply_crop() {
    for (uint16_t r = 0; r < row_count; r++)
        for (uint16_t c = 0; c < column_count; c++) {
            if (text_crop)
                lv_table_add_cell_ctrl(table, r, c, LV_TABLE_CELL_CTRL_TEXT_CROP);
            else
                lv_table_clear_cell_ctrl(table, r, c, LV_TABLE_CELL_CTRL_TEXT_CROP);
        }
}

void kel_table::set_col_count(uint16_t n) {
    column_count = n;
    lv_table_set_col_cnt(table, n);
    apply_crop();
}

void kel_table::set_row_count(uint16_t n) {
    row_count = n;
    lv_table_set_row_cnt(table, n);
    apply_crop();
}

void kel_table::set_col_width(uint16_t col, int16_t w) { lv_table_set_col_width(table, col, w); }

void kel_table::set_col_widths(const uint16_t* w) {
    for (uint16_t c = 0; c < column_count && w; c++)
        lv_table_set_col_width(table, c, (lv_coord_t)w[c]);
}

void kel_table::set_cell_text(uint16_t row, uint16_t col, const char* text) {
    lv_table_set_cell_value(table, row, col, text ? text : "");
    if (row >= row_count)
        row_count = (uint16_t)lv_table_get_row_cnt(table);
    if (col >= column_count)
        column_count = (uint16_t)lv_table_get_col_cnt(table);
}

void kel_table::set_row_texts(uint16_t row, const char* const* texts) {
    for (uint16_t c = 0; c < column_count && texts; c++)
        set_cell_text(row, c, texts[c]);
}

const char* kel_table::get_cell_text(uint16_t row, uint16_t col) {
    if (row >= lv_table_get_row_cnt(table) || col >= lv_table_get_col_cnt(table))
        return "";
    const char* t = lv_table_get_cell_value(table, row, col);
    return t ? t : "";
}

int16_t kel_table::get_col_width(uint16_t col) {
    return col < lv_table_get_col_cnt(table) ? (int16_t)lv_table_get_col_width(table, col) : 0;
}

void kel_table::get_selected_cell(uint16_t* row, uint16_t* col) { lv_table_get_selected_cell(table, row, col); }
bool kel_table::has_cell_ctrl(uint16_t r, uint16_t c, uint8_t ctrl) { return lv_table_has_cell_ctrl(table, r, c, ctrl); }
void kel_table::add_cell_ctrl(uint16_t r, uint16_t c, uint8_t ctrl) { lv_table_add_cell_ctrl(table, r, c, ctrl); }
void kel_table::clear_cell_ctrl(uint16_t r, uint16_t c, uint8_t ctrl) { lv_table_clear_cell_ctrl(table, r, c, ctrl); }

void kel_table::set_text_crop(bool on) {
    text_crop = on;
    apply_crop();
}

void kel_table::set_font_size(uint16_t size) {
    font_size = size;
    set_cell_font(table, size);
}

void kel_table::set_cell_height(uint16_t h) {
    const int d = std::max<int>(h, font_size) - font_size;
    cell_pad = (int16_t)(d / 2);
    lv_obj_set_style_pad_top(table, (lv_coord_t)(d / 2 + d % 2), LV_PART_ITEMS);
    lv_obj_set_style_pad_bottom(table, (lv_coord_t)(d / 2), LV_PART_ITEMS);
    lv_obj_set_style_pad_left(table, 0, LV_PART_ITEMS);
    lv_obj_set_style_pad_right(table, 0, LV_PART_ITEMS);
}

void kel_table::redraw() { lv_obj_invalidate(table); }

void kel_table::set_cell_text_color(int cell, uint32_t colour) {
    set_cell_colour(text_colours, cell, colour);
    redraw();
}
void kel_table::set_cell_text_rgb(int cell, uint32_t rgb) { set_cell_text_color(cell, 0xFF000000u | rgb); }
void kel_table::set_row_text_color(unsigned row, uint32_t colour) {
    for (uint16_t c = 0; c < column_count; c++)
        set_cell_colour(text_colours, (int)(row * column_count + c), colour);
    redraw();
}
void kel_table::set_row_text_rgb(unsigned row, uint32_t rgb) { set_row_text_color(row, 0xFF000000u | rgb); }
void kel_table::set_cell_bg_color(int cell, uint32_t colour) {
    set_cell_colour(bg_colours, cell, colour);
    redraw();
}
void kel_table::set_row_bg_color(unsigned row, uint32_t colour) {
    for (uint16_t c = 0; c < column_count; c++)
        set_cell_colour(bg_colours, (int)(row * column_count + c), colour);
    redraw();
}

void kel_table::on_draw_cell(kas_event_t* e) {
    auto* pd = static_cast<lv_obj_draw_part_dsc_t*>(lv_event_get_param(e));
    if (!pd || pd->part != LV_PART_ITEMS || !pd->rect_dsc || !pd->label_dsc)
        return;
    const int id = (int)pd->id;
    const int row = column_count ? id / column_count : 0;
    pd->label_dsc->align = LV_TEXT_ALIGN_LEFT;
    pd->rect_dsc->bg_color = lv_color_hex(row % 2 == 0 ? kEvenRow : kOddRow);
    pd->rect_dsc->bg_opa = LV_OPA_COVER;
    pd->rect_dsc->outline_color = lv_color_hex(0xFFFFFF);
    pd->rect_dsc->outline_width = grid_width;
    pd->rect_dsc->outline_opa = LV_OPA_COVER;
    for (const cell_colour& c : text_colours)
        if (c.cell == id)
            pd->label_dsc->color = lv_color_hex(c.colour & 0xFFFFFF);
    for (const cell_colour& c : bg_colours)
        if (c.cell == id)
            pd->rect_dsc->bg_color = lv_color_hex(c.colour & 0xFFFFFF);
    if (selection_enabled && row == selected_row)
        pd->rect_dsc->bg_color = lv_color_hex(kSelectedRow);
}

void kel_table::enable_selection() {
    selection_enabled = true;
    add_event(LV_EVENT_KEY, this, &kel_table::on_select_key);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_table::on_cell_pressed);
    add_event(get_event_gesture(), this, &kel_table::on_gesture);
}

void kel_table::set_selected_row(int row) {
    selected_row = row;
    redraw();
}

void kel_table::on_select_key(kas_event_t* e) {
    const uint32_t key = event_key(e);
    if (key == KAE_KEY_KNOB_A_LEFT) {
        if (selected_row > 0)
            selected_row--;
        redraw();
    } else if (key == KAE_KEY_KNOB_A_RIGHT) {
        if (selected_row + 1 < row_count)
            selected_row++;
        std::printf("row == %d\r\n", (int)selected_row);
        redraw();
    } else if (key == KAE_KEY_KNOB_A_PRESS) {
        send_event(get_event_selected(), nullptr);
    }
    // A table built without a row height has no rows to keep in view.
    if (!selection_enabled || row_height == 0)
        return;
    const int first = lv_obj_get_scroll_y(table) / row_height;
    if (selected_row < first)
        lv_obj_scroll_to_y(table, (lv_coord_t)(selected_row * row_height), LV_ANIM_OFF);
    else if (selected_row >= first + visible_rows)
        lv_obj_scroll_to_y(table, (lv_coord_t)((selected_row - visible_rows + 1) * row_height), LV_ANIM_OFF);
}

void kel_table::on_cell_pressed(kas_event_t*) {
    uint16_t r = 0, c = 0;
    lv_table_get_selected_cell(table, &r, &c);
    if (r != LV_TABLE_CELL_NONE)
        selected_row = r;
    redraw();
}

void kel_table::on_gesture(kas_event_t* e) {
    if (gesture_kind(e) == kGestureDoubleTap)
        send_event(get_event_selected(), nullptr);
}
