#pragma once
// A grid of centred, word-wrapped UTF-8 text cells with per-column widths and automatic row
// heights, continued onto new pages past y 740. The table owns its lists only: the caller
// deletes every page of the page list after saving.
#include <hpdf.h>

#include <cstdint>
#include <string>
#include <vector>

class usr_pdf;
class pdf_page;

class pdf_table {
public:
    pdf_table(usr_pdf* pdf, pdf_page* first, std::uint16_t rows, std::uint16_t cols,
              const std::uint16_t* widths, std::uint16_t spare, std::uint16_t x, std::uint16_t y);

    // row <= rows and col <= cols: one past the end appends a row or a column.
    void set_cell(std::uint32_t row, std::uint32_t col, const std::string& text, float r = 0, float g = 0,
                  float b = 0);
    void set_row(std::uint32_t row, const char* const* texts, std::uint16_t count);
    // Wraps text to the width (a break may use width + 5); the number of lines.
    std::uint16_t split_text(const std::string& text, std::string& out, std::uint16_t width);
    void draw();
    void fill_background();
    std::size_t page_count() const { return pages_.size(); }
    pdf_page* get_page(std::size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }
    std::uint16_t row_height(std::uint32_t row) const {
        return row < row_heights_.size() ? row_heights_[row] : 0;
    }
    // After draw: where the next thing below the table goes on its last page (the bottom of
    // the last row, or the top of the page the table continued onto).
    std::uint16_t end_y() const { return end_y_; }

private:
    struct Cell {
        std::string text;
        std::uint16_t text_height = 8;
        float r = 0, g = 0, b = 0;
    };
    static constexpr std::uint16_t kFontSize = 8;
    static constexpr std::uint16_t kPageBottom = 740;
    static constexpr std::uint16_t kContinueTop = 65;

    void grow(std::uint32_t row, std::uint32_t col);
    // Width of the text at the table's own font size, whatever was drawn last on the page.
    unsigned cell_text_width(HPDF_Page page, const std::string& text);

    usr_pdf* pdf_;
    std::uint16_t spare_;
    std::uint16_t x_, y_;
    std::uint32_t rows_, cols_;
    std::vector<std::uint16_t> row_heights_;
    std::vector<std::uint16_t> col_widths_;
    std::vector<Cell> cells_;
    std::vector<pdf_page*> pages_;
    std::uint16_t end_y_ = 0;
};
