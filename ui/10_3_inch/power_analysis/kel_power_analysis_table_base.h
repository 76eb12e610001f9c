#pragma once
// The common base of the power-analysis result tables: a dock window with a scrollable table
// whose column titles come from one entry of the window's menu section, proportional column
// widths, hideable columns, rows filled on demand for the visible part only, and export of the
// shown columns to CSV and PDF. Subclasses fill rows and export grids; the base computes no
// values. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/kel_dock_window.h"

class kel_img;
class kel_label;
class kel_slider_table;
class kel_widget;

class kel_power_analysis_table_base : public kel_dock_window {
public:
    static constexpr int kMaxColumns = 20;
    static constexpr int kRowHeight = 34;
    // Where the PDF export keeps the screenshot it embeds.
    static constexpr const char* kPdfPicture = "/home/root/pwr_analysis_set_view.png";

    kel_power_analysis_table_base(const char* name, std::uint8_t title_entry, std::uint16_t min_col_width);
    ~kel_power_analysis_table_base() override;

    void on_layout() override { relayout(); }

    virtual void relayout();
    virtual void fill_rows(std::uint16_t first, std::uint16_t last) {
        (void)first;
        (void)last;
    }
    virtual void reload_headers();
    virtual void fill_export(std::vector<std::vector<std::string>>& grid, std::uint16_t rows, std::uint16_t cols) {
        (void)grid;
        (void)rows;
        (void)cols;
    }

    int get_visible_width() const;
    void set_table_pos(std::int16_t x, std::int16_t y);
    void set_column_hidden(int column, bool hidden);
    void set_row_count(std::uint16_t rows);
    // Hands one row (one text per column) to the table.
    void set_row(std::uint16_t index, const std::vector<std::string>& row);
    // 0 written, -1 failed.
    int export_csv(const char* dir, const char* name);
    int export_pdf(const char* dir, const char* name);

    std::uint16_t get_column_count() const { return column_count; }
    std::uint16_t get_row_count() const { return row_count; }
    std::uint16_t get_column_width(int c) const { return c >= 0 && c < kMaxColumns ? widths[c] : 0; }
    std::uint16_t get_visible_rows() const { return visible_rows; }
    std::uint16_t get_first_row() const { return first_row; }
    std::uint16_t get_last_row() const { return last_row; }
    kel_slider_table* get_table() { return table; }
    kel_widget* get_content() { return content; }
    kel_img* get_info_picture() { return info_picture; }
    kel_label* get_info_label() { return info_label; }

protected:
    // The titles of the title entry (two "menu error" when it is missing or empty).
    std::vector<std::string> load_titles();
    // The first text of the window's menu section.
    std::string window_title() const;
    void size_info();

    kel_widget* content = nullptr;
    kel_img* info_picture = nullptr;
    kel_label* info_label = nullptr;
    kel_slider_table* table = nullptr;
    std::vector<std::string> titles;
    std::uint16_t column_count = 1;
    std::uint16_t row_count = 1;
    std::uint16_t weights[kMaxColumns] = {};
    std::uint16_t widths[kMaxColumns] = {};
    std::uint8_t hidden[kMaxColumns] = {};
    std::uint16_t min_col_width = 0;
    std::uint8_t title_entry = 0;
    std::uint16_t visible_rows = 0;
    std::uint16_t first_row = 0;
    std::uint16_t last_row = 0;

private:
    void build();
    void hand_titles();
    void on_table_moved(kas_event_t*);
    void on_language(kas_event_t*) { reload_headers(); }
    std::vector<const char*> title_ptrs_;
};
