#pragma once
// A table of texts in striped rows. Cell colours are kept here and applied while each cell
// draws; a selected row follows the touch and knob A, stays in view and is reported with the
// custom "selected" event on a knob press or a double tap.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

struct cell_colour {
    int32_t cell;
    uint32_t colour; // 0xAARRGGBB
};

class kel_table : public kel_widget {
public:
    explicit kel_table(kel_obj* parent);
    kel_table(kel_obj* parent, const uint16_t* widths, uint16_t column_count, uint16_t row_count,
              uint16_t row_height);

    void set_col_count(uint16_t n);
    void set_row_count(uint16_t n);
    void set_col_width(uint16_t col, int16_t w);
    void set_col_widths(const uint16_t* w);
    void set_cell_text(uint16_t row, uint16_t col, const char* text);
    void set_row_texts(uint16_t row, const char* const* texts);
    const char* get_cell_text(uint16_t row, uint16_t col);
    uint16_t get_row_count() const { return row_count; }
    uint16_t get_col_count() const { return column_count; }
    int16_t get_col_width(uint16_t col);
    void get_selected_cell(uint16_t* row, uint16_t* col);
    bool has_cell_ctrl(uint16_t row, uint16_t col, uint8_t ctrl);
    void add_cell_ctrl(uint16_t row, uint16_t col, uint8_t ctrl);
    void clear_cell_ctrl(uint16_t row, uint16_t col, uint8_t ctrl);
    void set_text_crop(bool on);
    void set_font_size(uint16_t size);
    void set_cell_height(uint16_t h);
    void set_grid_width(int16_t w) { grid_width = w; }
    void set_visible_rows(uint16_t n) { visible_rows = n; }
    void set_cell_text_color(int cell, uint32_t colour);
    void set_cell_text_rgb(int cell, uint32_t rgb);
    void set_row_text_color(unsigned row, uint32_t colour);
    void set_row_text_rgb(unsigned row, uint32_t rgb);
    void set_cell_bg_color(int cell, uint32_t colour);
    void set_row_bg_color(unsigned row, uint32_t colour);
    void enable_selection();
    void set_selected_row(int row);
    int get_selected_row() const { return selection_enabled ? selected_row : -1; }
    lv_obj_t* get_table() { return table; }

    int32_t selected_row = 0;
    uint16_t column_count = 0;
    uint16_t row_count = 0;
    int16_t cell_pad = 0;
    uint16_t visible_rows = 0;
    uint16_t row_height = 0;
    bool selection_enabled = false;
    bool text_crop = false;
    int16_t grid_width = 1;
    lv_obj_t* table = nullptr;
    std::vector<cell_colour> text_colours;
    std::vector<cell_colour> bg_colours;
    uint16_t font_size = 12;

private:
    void make_table();
    void apply_crop();
    void redraw();
    void on_draw_cell(kas_event_t* e);
    void on_select_key(kas_event_t* e);
    void on_cell_pressed(kas_event_t* e);
    void on_gesture(kas_event_t* e);
};

// Sets or replaces the colour of one cell in a colour list.
void set_cell_colour(std::vector<cell_colour>& list, int cell, uint32_t colour);
