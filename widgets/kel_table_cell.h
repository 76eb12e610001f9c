#pragma once
// A grid built from ordinary widgets: a cell is a bordered box with a centred label, a list is
// one horizontal row of cells, and a custom table is a column of such rows with a selected row.
#include <cstdint>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_label;

class kel_table_cell : public kel_widget {
public:
    explicit kel_table_cell(kel_obj* parent);
    void set_text(const std::string& text);
    std::string get_text();
    kel_label* get_label() { return label; }
    void set_text_color(uint32_t argb);
    void set_bg_color(uint32_t argb);
    void set_font_size(uint16_t size);
    void set_label_width(int16_t w, uint8_t long_mode);
    void align_label(uint8_t align, int16_t x, int16_t y);
    void set_cell_size(int16_t w, int16_t h);
    // position: index of the cell in its row (0 the first).
    void set_state(bool selected, bool single, int position);

    kel_label* label = nullptr;
};

class kel_table_list : public kel_widget {
public:
    kel_table_list(kel_obj* parent, const uint16_t* widths, uint16_t n);
    void set_cell_count(uint16_t n);
    void set_cell_widths(const int16_t* w, uint16_t n);
    void set_cell_width(uint16_t w, uint16_t index);
    void set_cell_text(uint16_t index, const std::string& text);
    std::string get_cell_text(uint16_t index);
    kel_table_cell* get_cell(uint16_t index);
    void set_cell_text_color(uint16_t index, uint32_t colour);
    void set_cell_bg_color(uint16_t index, uint32_t colour);
    void set_text_color(uint32_t colour);
    void set_bg_color(uint32_t colour);
    void set_font_size(uint16_t size);
    void set_cell_selected(uint16_t index, bool on);
    void set_selected(bool on);

    std::vector<kel_table_cell*> cells;
    uint16_t column_count = 0;

private:
    kel_table_cell* make_cell(uint16_t width);
};

class kel_table_custom : public kel_widget {
public:
    kel_table_custom(kel_obj* parent, const uint16_t* widths, uint16_t column_count, uint16_t row_count);
    void add_row();
    void set_row_count(uint16_t n);
    void reserve_rows(uint16_t n);
    void set_col_count(uint16_t n);
    void set_col_width(uint16_t col, uint16_t w);
    void set_col_widths(const int16_t* w);
    void set_row_height(int16_t h);
    void set_font_size(uint16_t size);
    void set_cell_text(uint16_t row, uint16_t col, const std::string& text);
    void set_row_texts(uint16_t row, const std::vector<std::string>& texts);
    std::string get_cell_text(uint16_t row, uint16_t col);
    void set_cell_text_color(unsigned cell, uint32_t colour);
    void set_cell_bg_color(unsigned cell, uint32_t colour);
    void set_row_text_color(uint16_t row, uint32_t colour);
    void set_col_text_color(uint16_t col, uint32_t colour);
    void set_row_bg_color(uint16_t row, uint32_t colour);
    void set_col_bg_color(uint16_t col, uint32_t colour);
    uint16_t get_row_count() const { return row_count; }
    uint16_t get_col_count() const { return column_count; }
    int get_selected_row() const { return selected_row; }
    void select_row(int row);
    void enable_keys();

    int32_t max_row = 0;
    uint16_t row_count = 0;
    uint16_t column_count = 0;
    uint16_t column_widths[255] = {};
    std::vector<kel_table_list*> rows;
    int32_t selected_row = -1;
    bool keys_enabled = false;

private:
    kel_table_list* make_row();
    void mark_rows();
    void on_row_clicked(kas_event_t* e);
    void on_row_keyboard(kas_event_t* e);
    void on_key_event(kas_event_t* e);
};
