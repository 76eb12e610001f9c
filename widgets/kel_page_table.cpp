#include "widgets/kel_page_table.h"

#include <algorithm>
#include <cstring>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_table.h"
#include "widgets/kel_table_title.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint16_t kCellFont = 12;
constexpr int kScrollBarRoom = 36;
constexpr uint32_t kNackColour = 0xFFFF0000;

size_t utf8_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}
} // namespace

std::string fit_text(const std::string& text, int width) {
    int room = std::max(0, width - get_text_pixel_width("...", kCellFont));
    size_t taken = 0;
    while (taken < text.size()) {
        const size_t n = std::min(utf8_length((unsigned char)text[taken]), text.size() - taken);
        const int w = get_text_pixel_width(text.substr(taken, n).c_str(), kCellFont);
        if (w > room)
            break;
        room -= w;
        taken += n;
    }
    return taken < text.size() ? text.substr(0, taken) + "..." : text;
}

kel_page_table::kel_page_table(kel_obj* parent, const char* const* titles, const uint16_t* widths, uint16_t cols,
                               uint16_t initial_rows, bool with_scroll_bar)
    : kel_page_list(parent), column_count(std::min<uint16_t>(cols, kMaxColumns)) {
    for (uint16_t i = 0; i < column_count && widths; i++) {
        given_widths[i] = widths[i];
        column_widths[i] = widths[i];
        width_sum = (uint16_t)(width_sum + widths[i]);
    }
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_page_table::on_page_changed);
    table = new kel_slider_table(body, titles, widths, column_count, initial_rows, with_scroll_bar);
    table->enable_selection();
    table->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_page_table::on_window_moved);
    table->add_event(get_event_selected(), this, &kel_page_table::on_table_selected);
    // The second relay, live while forwarding is switched on.
    table->add_event(get_event_selected(), this, &kel_page_table::on_table_selected_forward);
}

kel_page_table::~kel_page_table() {
    text_provider = nullptr;
    cell_provider = nullptr;
}

void kel_page_table::set_text_provider(text_provider_t p) { text_provider.swap(p); }
void kel_page_table::set_cell_provider(cell_provider_t p) { cell_provider.swap(p); }

void kel_page_table::set_row_total(uint32_t n) {
    kel_page_list::set_row_total(n);
    update_labels();
    table->set_row_total((int)rows_on_page);
}

void kel_page_table::on_page_changed(kas_event_t*) {
    table->set_row_total((int)rows_on_page);
    refresh_rows();
}

void kel_page_table::on_window_moved(kas_event_t*) { refresh_rows(); }

void kel_page_table::on_table_selected(kas_event_t*) {
    send_event(get_event_selected(), nullptr);
}

void kel_page_table::clear_rows() {
    if (table->get_table_end() >= (int)rows_on_page)
        table->set_window(std::max(0, (int)rows_on_page - (int)visible_rows),
                          std::max((int)rows_on_page, (int)visible_rows));
    const int start = table->get_table_start();
    for (int r = start; r < start + visible_rows; r++)
        for (uint16_t k = 0; k < column_count; k++)
            table->set_cell_text(r, k, "");
}

void kel_page_table::refresh_rows() {
    clear_rows();
    if (!text_provider && !cell_provider)
        return;
    const int base = (int)((current_page - 1) * rows_per_page);
    for (int i = table->get_table_start(), j = 0; i < table->get_table_end(); i++, j++) {
        for (uint16_t k = 0; k < column_count; k++) {
            if (j >= (int)rows_on_page)
                break;
            const int row = base + i;
            std::string text = text_provider ? text_provider(row, k) : cell_provider(row, k).text;
            uint32_t colour = 0xFFFFFF;
            if (cell_provider)
                colour = (uint32_t)cell_provider(row, k).colour & 0xFFFFFF;
            if (text.empty())
                continue;
            const uint32_t argb = text == "Nack" ? kNackColour : 0xFF000000u | colour;
            table->set_cell_text_color(i * column_count + k, argb);
            if (get_text_pixel_width(text.c_str(), kCellFont) > column_widths[k])
                text = fit_text(text, column_widths[k]);
            table->set_cell_text(i, k, text.c_str());
        }
    }
}

void kel_page_table::set_width(int16_t w) {
    kel_page_list::set_width(w);
    table_width = (uint16_t)w;
    for (uint16_t i = 0; i < column_count; i++)
        column_widths[i] = width_sum ? (uint16_t)((w - kScrollBarRoom) * given_widths[i] / width_sum) : 0;
    table->set_col_widths(column_widths, column_count);
}

void kel_page_table::set_height(int16_t h) {
    set_body_height(h);
    bar->update_layout();
    const int rest = h - bar->get_height();
    if (rest > kRowHeight)
        visible_rows = (uint16_t)(rest / kRowHeight - 1);
    table->set_visible_rows(visible_rows);
    table->set_window(0, visible_rows);
}

void kel_page_table::set_size(int16_t w, int16_t h) {
    set_width(w);
    set_height(h);
}

void kel_page_table::set_col_widths(const uint16_t* w, uint16_t n) { table->set_col_widths(w, n); }
void kel_page_table::set_titles(const char* const* t, uint16_t n) { table->set_titles(t, n); }

int kel_page_table::get_selected_row() const {
    const int r = table->get_selected_row();
    return r < 0 ? -1 : r;
}

const char* kel_page_table::get_cell_text(int row, int col) { return table->get_cell_text(row, col); }

void kel_page_table::set_forward_selection(bool on) {
    if (on == forward_selection)
        return;
    forward_selection = on;
}

void kel_page_table::on_table_selected_forward(kas_event_t*) {
    if (forward_selection)
        send_event(get_event_selected(), nullptr);
}
