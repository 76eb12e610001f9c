#pragma once
// A table with a fixed header row: a one-row header table carrying caption labels above a body
// table that scrolls. kel_event_list hands its key events to an overridable operation.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_label;
class kel_table;

class kel_table_title : public kel_widget {
public:
    kel_table_title(kel_obj* parent, const char* const* titles, const uint16_t* widths, uint16_t column_count,
                    uint16_t row_count, uint16_t row_height);

    void set_titles(const char* const* titles, uint16_t n);
    void set_col_widths(const uint16_t* w, uint16_t n);
    void set_col_count(uint16_t n);
    void set_row_count(uint16_t n);
    void set_cell_text(uint16_t row, uint16_t col, const char* text);
    void set_row_texts(uint16_t row, const char* const* texts);
    const char* get_cell_text(uint16_t row, uint16_t col);
    void get_selected_cell(uint16_t* row, uint16_t* col);
    uint16_t get_row_count() const;
    int get_selected_row() const;
    void set_selected_row(int row);
    void set_cell_text_color(int cell, uint32_t colour);
    void set_cell_text_rgb(int cell, uint32_t rgb);
    void set_row_text_color(unsigned row, uint32_t colour);
    void set_cell_bg_color(int cell, uint32_t colour);
    void set_row_bg_color(unsigned row, uint32_t colour);
    void enable_selection();
    void set_size(int16_t w, int16_t h);
    void set_visible_rows(uint16_t n);
    void scroll_to(uint16_t y);
    uint16_t get_scroll() const { return scroll_y; }
    kel_table* get_body() { return body; }
    kel_table* get_header() { return header; }

    std::vector<kel_label*> header_labels;
    kel_table* header = nullptr;
    kel_table* body = nullptr;
    uint16_t scroll_y = 0;
    uint16_t column_count = 0;
    uint16_t row_count = 0;
    uint16_t row_height = 0;

private:
    void layout_header();
    void on_body_selected(kas_event_t* e);
    void on_body_scroll(kas_event_t* e);
    void on_focused(kas_event_t* e);
};

class kel_event_list : public kel_table_title {
public:
    kel_event_list(kel_obj* parent, const char* const* titles, const uint16_t* widths, uint16_t column_count,
                   uint16_t row_count, uint16_t row_height);
    void on_key(kas_event_t*) override {}
    void enable_keys();
};
