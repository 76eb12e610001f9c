#pragma once
// A paged list whose body is a scrolling table with a header and a scroll bar. Rows are never
// stored here: a provider gives the text (and colour) of any absolute row and column, and only
// the cells visible on the current page are asked for.
#include <cstdint>
#include <functional>
#include <string>

#include "widgets/kel_page_list.h"

class kel_slider_table;

struct page_cell {
    std::string text;
    int32_t colour = 0xFFFFFF; // 0xRRGGBB
};

class kel_page_table : public kel_page_list {
public:
    using text_provider_t = std::function<std::string(int row, uint16_t column)>;
    using cell_provider_t = std::function<page_cell(int row, uint16_t column)>;
    static constexpr int kMaxColumns = 32;
    static constexpr int kRowHeight = 34;

    kel_page_table(kel_obj* parent, const char* const* titles, const uint16_t* widths, uint16_t column_count,
                   uint16_t initial_rows, bool with_scroll_bar);
    ~kel_page_table() override;

    void set_text_provider(text_provider_t p);
    void set_cell_provider(cell_provider_t p);
    void set_row_total(uint32_t n);
    void refresh_rows();
    void clear_rows();
    void set_width(int16_t w);
    void set_height(int16_t h);
    void set_size(int16_t w, int16_t h);
    void set_col_widths(const uint16_t* w, uint16_t n);
    void set_titles(const char* const* t, uint16_t n);
    int get_selected_row() const;
    const char* get_cell_text(int row, int col);
    void set_forward_selection(bool on);
    kel_slider_table* get_table() { return table; }

    text_provider_t text_provider;
    cell_provider_t cell_provider;
    uint16_t column_count = 0;
    uint16_t visible_rows = 0;
    uint16_t width_sum = 0;
    uint16_t column_widths[kMaxColumns] = {};
    uint16_t given_widths[kMaxColumns] = {};
    bool forward_selection = false;
    uint16_t table_width = 0;
    kel_slider_table* table = nullptr;

private:
    void on_page_changed(kas_event_t* e);
    void on_window_moved(kas_event_t* e);
    void on_table_selected(kas_event_t* e);
    void on_table_selected_forward(kas_event_t* e);
};

// text cut to fit width pixels at font size 12 with "..." appended; the cut falls between
// characters, never inside one.
std::string fit_text(const std::string& text, int width);
