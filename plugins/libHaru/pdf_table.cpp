#include "plugins/libHaru/pdf_table.h"

#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/usr_pdf.h"

#include <algorithm>
#include <numeric>

namespace {

// Bytes of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
std::size_t sequence_length(unsigned char c) {
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

pdf_table::pdf_table(usr_pdf* pdf, pdf_page* first, std::uint16_t rows, std::uint16_t cols,
                     const std::uint16_t* widths, std::uint16_t spare, std::uint16_t x, std::uint16_t y)
    : pdf_(pdf), spare_(spare), x_(x), y_(y), rows_(rows), cols_(cols), row_heights_(rows, kFontSize + 10),
      col_widths_(cols, 40), cells_(static_cast<std::size_t>(rows) * cols), pages_{first} {
    if (first && first->get_page())
        HPDF_Page_SetLineWidth(first->get_page(), 0.2f);
    for (std::uint16_t c = 0; widths && c < cols; ++c)
        col_widths_[c] = widths[c];
}

void pdf_table::grow(std::uint32_t row, std::uint32_t col) {
    if (row == rows_) {
        rows_ = row + 1;
        row_heights_.push_back(kFontSize + 10);
    }
    if (col < cols_) {
        // A new row only: the cells stay where they are (reports add thousands of rows).
        cells_.resize(static_cast<std::size_t>(rows_) * cols_);
        return;
    }
    std::vector<Cell> old = std::move(cells_);
    const std::uint32_t old_cols = cols_;
    cols_ = col + 1;
    col_widths_.push_back(40);
    cells_.assign(static_cast<std::size_t>(rows_) * cols_, Cell{});
    for (std::size_t i = 0; i < old.size(); ++i)
        cells_[(i / old_cols) * cols_ + i % old_cols] = std::move(old[i]);
}

void pdf_table::set_cell(std::uint32_t row, std::uint32_t col, const std::string& text, float r, float g,
                         float b) {
    if (row > rows_ || col > cols_)
        return;
    if (row == rows_ || col == cols_)
        grow(row, col);
    Cell& c = cells_[col + static_cast<std::size_t>(row) * cols_];
    const int width = col_widths_[col] - 5;
    std::uint16_t lines = split_text(text, c.text, static_cast<std::uint16_t>(width < 0 ? 0 : width));
    c.r = r;
    c.g = g;
    c.b = b;
    c.text_height = static_cast<std::uint16_t>(lines * (kFontSize + 3) - 3);
    row_heights_[row] =
        std::max<std::uint16_t>(row_heights_[row], static_cast<std::uint16_t>(c.text_height + 10));
}

void pdf_table::set_row(std::uint32_t row, const char* const* texts, std::uint16_t count) {
    for (std::uint16_t c = 0; texts && c < count; ++c)
        set_cell(row, c, texts[c] ? texts[c] : "");
}

unsigned pdf_table::cell_text_width(HPDF_Page page, const std::string& text) {
    // The page keeps the size of whatever was drawn on it last (a 15-point heading, say): a
    // cell measured at that size wraps where its 8-point text would fit.
    if (page && pdf_->get_font())
        HPDF_Page_SetFontAndSize(page, pdf_->get_font(), kFontSize);
    return pdf_->text_width(page, text.c_str());
}

std::uint16_t pdf_table::split_text(const std::string& text, std::string& out, std::uint16_t width) {
    HPDF_Page page = pages_.back() ? pages_.back()->get_page() : nullptr;
    auto measure = [&](const std::string& s) { return cell_text_width(page, s); };
    if (measure(text) <= width) {
        out = text;
        return 1;
    }
    const unsigned limit = width + 5u;
    std::vector<std::string> lines;
    std::string line;
    std::size_t space = std::string::npos; // position of the line's last space
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c == ' ' ? 1 : sequence_length(c);
        if (len == 0) {
            ++i; // a stray continuation byte adds nothing
            continue;
        }
        const std::string ch = text.substr(i, len);
        i += len;
        std::string candidate = line + ch;
        if (c == ' ')
            space = line.size();
        if (measure(candidate) <= limit) {
            line = std::move(candidate);
        } else if (space != std::string::npos) {
            lines.push_back(candidate.substr(0, space));
            line = candidate.substr(space + 1);
            space = std::string::npos;
        } else if (line.empty()) {
            // A character wider than the limit takes a line of its own, so the wrap ends.
            lines.push_back(std::move(candidate));
        } else {
            lines.push_back(std::move(line));
            line = ch;
        }
    }
    lines.push_back(std::move(line));
    out.clear();
    std::uint16_t count = 0;
    for (auto& l : lines) {
        if (l.empty())
            continue;
        if (l.back() == ' ')
            l.back() = '\n';
        else if (l.back() != '\n')
            l += '\n';
        out += l;
        ++count;
    }
    return count ? count : 1;
}

void pdf_table::draw() {
    pdf_page* page = pages_.back();
    std::uint16_t y = y_;
    for (std::uint32_t row = 0; row < rows_; ++row) {
        HPDF_Page p = page ? page->get_page() : nullptr;
        std::uint16_t x = x_;
        const std::uint16_t h = row_heights_[row];
        for (std::uint32_t col = 0; col < cols_; ++col) {
            const Cell& c = cells_[col + static_cast<std::size_t>(row) * cols_];
            const std::uint16_t w = col_widths_[col];
            if (p)
                HPDF_Page_SetRGBStroke(p, 0, 0, 0);
            pdf_->draw_line(p, x, y, x + w, y, 0, 0, 0);
            pdf_->draw_line(p, x + w, y, x + w, y + h, 0, 0, 0);
            pdf_->draw_line(p, x + w, y + h, x, y + h, 0, 0, 0);
            pdf_->draw_line(p, x, y + h, x, y, 0, 0, 0);
            std::uint16_t top = static_cast<std::uint16_t>(y + (h - c.text_height) / 2);
            std::size_t start = 0;
            while (start <= c.text.size()) {
                std::size_t nl = c.text.find('\n', start);
                std::string l =
                    c.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                if (!l.empty()) {
                    unsigned tw = cell_text_width(p, l);
                    pdf_->draw_text(
                        p, l.c_str(), kFontSize,
                        static_cast<std::uint16_t>(x + (static_cast<int>(w) - static_cast<int>(tw)) / 2), top,
                        c.r, c.g, c.b);
                    top = static_cast<std::uint16_t>(top + kFontSize + 2);
                }
                if (nl == std::string::npos)
                    break;
                start = nl + 1;
            }
            x = static_cast<std::uint16_t>(x + w);
        }
        y = static_cast<std::uint16_t>(y + h);
        if (y > kPageBottom) {
            page = new pdf_page(pdf_);
            pages_.push_back(page);
            y = kContinueTop;
        }
    }
    end_y_ = y;
}

void pdf_table::fill_background() {
    pdf_page* page = pages_.back();
    const int w = std::accumulate(col_widths_.begin(), col_widths_.end(), 0);
    const int h = std::accumulate(row_heights_.begin(), row_heights_.end(), 0);
    pdf_->fill_rect(page ? page->get_page() : nullptr, x_, y_, static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), 1, 1, 1);
}
