#pragma once
// A window of rows of a longer table: a table with a fixed header whose body scrolls row by
// row, and optionally a scroll bar beside it; the first and last visible row follow both, so
// an owner can fill only the rows shown.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_table_slider;
class kel_table_title;

class kel_slider_table : public kel_widget {
public:
    kel_slider_table(kel_obj* parent, const char* const* titles, const uint16_t* widths, int col_count, int row_total,
                     uint16_t row_height, bool has_scroll_bar);
    kel_slider_table(kel_obj* parent, const char* const* titles, const uint16_t* widths, int col_count, int row_total,
                     bool has_scroll_bar);

    void set_row_total(int n);
    void set_window(int start, int end);
    int get_table_start() const { return table_start; }
    int get_table_end() const { return table_end; }
    void set_visible_rows(int n);
    void set_col_widths(const uint16_t* widths, int count);
    void set_titles(const char* const* titles, uint16_t n);
    void set_cell_text(int row, int col, const char* text);
    void set_row_texts(int row, const char* const* texts);
    void set_cell_text_color(int cell, uint32_t colour);
    void enable_selection();
    int get_selected_row() const;
    void set_selected_row(int row);
    const char* get_cell_text(int row, int col);
    void get_selected_cell(uint16_t* row, uint16_t* col);
    kel_table_title* get_table() { return table; }
    kel_table_slider* get_scroll_bar() { return scroll_bar; }

    std::vector<uint16_t> col_widths;
    kel_table_slider* scroll_bar = nullptr;
    kel_table_title* table = nullptr;
    int table_start = 0;
    int table_end = 10;
    int visible_rows = 10;
    int row_total = 0;
    uint16_t row_height = 34;
    int col_count = 0;
    bool has_scroll_bar = false;

private:
    int width_sum() const;
    void hold_window();
    void update_scroll_bar();
    void place_scroll_bar();
    void fit_scroll_bar();
    void on_table_scroll(kas_event_t* e);
    void on_table_selected(kas_event_t* e);
    void cb_slider_changed(kas_event_t* e);
};
