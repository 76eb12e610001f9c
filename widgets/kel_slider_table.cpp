#include "widgets/kel_slider_table.h"

#include <algorithm>
#include <cmath>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_table.h"
#include "widgets/kel_table_slider.h"
#include "widgets/kel_table_title.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint16_t kDefaultRowHeight = 34;
constexpr uint16_t kHeaderRow = 34;
} // namespace

kel_slider_table::kel_slider_table(kel_obj* parent, const char* const* titles, const uint16_t* widths, int cols,
                                   int total, uint16_t rh, bool bar)
    : kel_widget(parent), row_total(total), row_height(rh), col_count(cols), has_scroll_bar(bar) {
    col_widths.assign(widths, widths + (widths ? cols : 0));
    table = new kel_table_title(this, titles, widths, (uint16_t)cols, (uint16_t)std::max(total, visible_rows), rh);
    table->set_size((int16_t)width_sum(), (int16_t)(visible_rows * row_height));
    table->set_visible_rows((uint16_t)visible_rows);
    table->get_body()->add_event(LV_EVENT_SCROLL, this, &kel_slider_table::on_table_scroll);
    table->add_event(get_event_selected(), this, &kel_slider_table::on_table_selected);
    if (has_scroll_bar) {
        scroll_bar = new kel_table_slider(this, 100);
        place_scroll_bar();
        fit_scroll_bar();
        scroll_bar->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_slider_table::cb_slider_changed);
    }
    if (row_total < visible_rows)
        row_total = visible_rows;
    update_scroll_bar();
}

kel_slider_table::kel_slider_table(kel_obj* parent, const char* const* titles, const uint16_t* widths, int cols,
                                   int total, bool bar)
    : kel_slider_table(parent, titles, widths, cols, total, kDefaultRowHeight, bar) {}

int kel_slider_table::width_sum() const {
    int s = 0;
    for (uint16_t w : col_widths)
        s += w;
    return s;
}

void kel_slider_table::place_scroll_bar() {
    if (!scroll_bar)
        return;
    update_layout();
    scroll_bar->set_pos((int16_t)(table->get_x() + width_sum()), table->get_y());
}

// The bar runs beside the header and the visible rows. Rows too few to hold its two buttons
// would give it a track of its own default length, reaching far below the rows and out of the
// window that holds them, its down button cut off: it is hidden then, and the rows still
// scroll by touch and knob.
void kel_slider_table::fit_scroll_bar() {
    if (!scroll_bar)
        return;
    const int length = row_height + visible_rows * row_height;
    scroll_bar->set_length((uint16_t)length);
    scroll_bar->up_btn->update_layout();
    scroll_bar->down_btn->update_layout();
    scroll_bar->set_hidden(length < scroll_bar->up_btn->get_height() + scroll_bar->down_btn->get_height());
}

void kel_slider_table::update_scroll_bar() {
    if (!scroll_bar)
        return;
    const bool longer = visible_rows < row_total;
    scroll_bar->set_thumb_ratio(longer ? (double)visible_rows / row_total : 1);
    scroll_bar->set_scroll_ratio(longer ? (double)table_start / (row_total - visible_rows) : 1);
}

void kel_slider_table::hold_window() {
    if (row_total < std::max(table_start, table_end)) {
        if (visible_rows < row_total) {
            table_start = row_total - visible_rows;
            table_end = row_total;
        } else {
            table_start = 0;
            table_end = visible_rows;
        }
    }
}

void kel_slider_table::set_row_total(int n) {
    row_total = std::max(n, visible_rows);
    table->set_row_count((uint16_t)row_total);
    update_scroll_bar();
}

void kel_slider_table::set_window(int start, int end) {
    if (start == table_start && end == table_end)
        return;
    table_start = start;
    table_end = end;
    hold_window();
    table->scroll_to((uint16_t)(table_start * row_height));
    update_scroll_bar();
}

void kel_slider_table::set_visible_rows(int n) {
    visible_rows = n;
    fit_scroll_bar();
    table->set_visible_rows((uint16_t)n);
    table->set_size((int16_t)width_sum(), (int16_t)(n * row_height));
    update_scroll_bar();
}

void kel_slider_table::set_col_widths(const uint16_t* widths, int count) {
    col_widths.assign(widths, widths + (widths ? count : 0));
    col_count = count;
    table->set_col_widths(widths, (uint16_t)count);
    table->set_size((int16_t)width_sum(), (int16_t)((visible_rows - 1) * row_height + kHeaderRow));
    place_scroll_bar();
}

void kel_slider_table::on_table_scroll(kas_event_t*) {
    const int y = lv_obj_get_scroll_y(table->get_body()->obj);
    const int start = row_height ? (int)std::ceil((double)y / row_height) : 0;
    const int end = start + visible_rows;
    if (start == table_start && end == table_end)
        return;
    table_start = start;
    table_end = end;
    hold_window();
    update_scroll_bar();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_slider_table::on_table_selected(kas_event_t*) { send_event(get_event_selected(), nullptr); }

void kel_slider_table::cb_slider_changed(kas_event_t*) {
    if (visible_rows >= row_total)
        return;
    const int old_start = table_start;
    switch (scroll_bar->get_value()) {
    case kel_table_slider::kTrack:
        table_start = (int)((row_total - visible_rows) * scroll_bar->get_scroll_ratio());
        break;
    case kel_table_slider::kDown:
        table_start = std::min(table_start + 1, row_total - visible_rows);
        break;
    default:
        table_start = std::max(table_start - 1, 0);
        break;
    }
    if (table_start == old_start && table_end == table_start + visible_rows)
        return;
    table_end = table_start + visible_rows;
    table->scroll_to((uint16_t)(table_start * row_height));
    DEBUG_PRINT("table_start++++++++++++++++=%d++++++++++++table_end=%d\r\n", table_start, table_end);
    update_scroll_bar();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_slider_table::set_titles(const char* const* t, uint16_t n) { table->set_titles(t, n); }
void kel_slider_table::set_cell_text(int r, int c, const char* t) { table->set_cell_text((uint16_t)r, (uint16_t)c, t); }
void kel_slider_table::set_row_texts(int r, const char* const* t) { table->set_row_texts((uint16_t)r, t); }
void kel_slider_table::set_cell_text_color(int cell, uint32_t c) { table->set_cell_text_color(cell, c); }
void kel_slider_table::enable_selection() { table->enable_selection(); }
int kel_slider_table::get_selected_row() const { return table->get_selected_row(); }
void kel_slider_table::set_selected_row(int r) {
    DEBUG_PRINT("set_selected_row\r\n");
    table->set_selected_row(r);
}
const char* kel_slider_table::get_cell_text(int r, int c) { return table->get_cell_text((uint16_t)r, (uint16_t)c); }
void kel_slider_table::get_selected_cell(uint16_t* r, uint16_t* c) { table->get_selected_cell(r, c); }
