#include "widgets/kel_table_title.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_table.h"
#include "toolkit/lvgl.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int16_t kBodyY = 33;
// A caption wider than its column at the header's size steps down, at most to the size of the
// body's own texts, before it has to scroll through the column: a docked result list's narrow
// columns ("Param.Max" in 66 px) then read whole.
constexpr uint16_t kCaptionFonts[] = {16, 14, 12};
} // namespace

kel_table_title::kel_table_title(kel_obj* parent, const char* const* titles, const uint16_t* widths, uint16_t cols,
                                 uint16_t rows, uint16_t rh)
    : kel_widget(parent), column_count(cols), row_count(rows), row_height(rh) {
    header = new kel_table(this, widths, cols, 1, rh);
    header->set_pos(0, 0);
    set_titles(titles, cols);
    body = new kel_table(this, widths, cols, rows, rh);
    body->set_pos(0, kBodyY);
    body->set_text_crop(true);
    body->add_event(get_event_selected(), this, &kel_table_title::on_body_selected);
    body->add_event(LV_EVENT_SCROLL, this, &kel_table_title::on_body_scroll);
    add_event(LV_EVENT_FOCUSED, this, &kel_table_title::on_focused);
    if (lv_group_t* g = kel_input_group()) {
        lv_group_add_obj(g, obj);
        lv_group_focus_obj(obj);
    }
}

// Nothing here takes the panel's keys (the knob selection listens on the body), so the
// focus goes back to the screen as a picture's does: kept, it swallowed every front-panel key
// for as long as a result table stood docked.
void kel_table_title::on_focused(kas_event_t*) {
    kel_obj* s = gScreen();
    if (s && s->obj && s->obj != obj)
        lv_group_focus_obj(s->obj);
}

void kel_table_title::on_body_selected(kas_event_t*) { send_event(get_event_selected(), nullptr); }

void kel_table_title::on_body_scroll(kas_event_t*) {
    scroll_y = (uint16_t)lv_obj_get_scroll_y(body->obj);
    send_event(LV_EVENT_SCROLL, nullptr);
}

void kel_table_title::set_titles(const char* const* titles, uint16_t n) {
    for (kel_label* l : header_labels)
        l->set_hidden(true);
    for (uint16_t i = 0; i < n && titles; i++) {
        auto* l = new kel_label(header, kCaptionFonts[0], titles[i] ? titles[i] : "");
        l->set_height((int16_t)row_height);
        header_labels.push_back(l);
    }
    layout_header();
}

namespace {
// The widest run of text up to and with a break character: a wrapped caption no wider than its
// column then breaks only between words ("Param." over "Max"), never inside one.
int widest_word(const char* text, const lv_font_t* font, lv_coord_t letter_space) {
    int widest = 0;
    for (const char* from = text; *from;) {
        const char* to = from;
        while (*to && !std::strchr(LV_TXT_BREAK_CHARS, *to))
            ++to;
        if (*to)
            ++to;
        widest = std::max<int>(widest, lv_txt_get_width(from, (uint32_t)(to - from), font, letter_space,
                                                        LV_TEXT_FLAG_NONE));
        from = to;
    }
    return widest;
}

// The height of text wrapped to width, when it breaks between words only; -1 otherwise.
int wrapped_height(kel_label* l, int width) {
    const char* text = lv_label_get_text(l->obj);
    const lv_font_t* font = lv_obj_get_style_text_font(l->obj, LV_PART_MAIN);
    if (!text || !*text || !font)
        return -1;
    const lv_coord_t space = lv_obj_get_style_text_letter_space(l->obj, LV_PART_MAIN);
    if (widest_word(text, font, space) >= width)
        return -1;
    lv_point_t size;
    lv_txt_get_size(&size, text, font, space, lv_obj_get_style_text_line_space(l->obj, LV_PART_MAIN),
                    (lv_coord_t)width, LV_TEXT_FLAG_NONE);
    return size.y;
}
} // namespace

void kel_table_title::layout_header() {
    int x = 0;
    const size_t first = header_labels.size() >= column_count ? header_labels.size() - column_count : 0;
    for (uint16_t i = 0; i < column_count && first + i < header_labels.size(); i++) {
        kel_label* l = header_labels[first + i];
        if (l->has_flag(LV_OBJ_FLAG_HIDDEN))
            continue;
        const int c = header->get_col_width(i);
        uint16_t size = 0;
        int t = 0;
        for (uint16_t f : kCaptionFonts) {
            size = f;
            l->set_font_size(size);
            t = l->get_text_width();
            if (t < c)
                break;
        }
        // Too wide on one line even at the smallest size: on two lines (or more) of the header
        // row, broken between words, at the largest size that fits the part of the row above
        // the body (laid over the row's foot).
        const int room = std::min<int>(row_height, kBodyY);
        int lines_h = -1;
        if (t >= c) {
            for (uint16_t f : kCaptionFonts) {
                size = f;
                l->set_font_size(size);
                lines_h = wrapped_height(l, c);
                if (lines_h > 0 && lines_h <= room)
                    break;
                lines_h = -1;
            }
        }
        if (t >= c && lines_h < 0) {
            // Too wide even so: it scrolls at the header's own size.
            size = kCaptionFonts[0];
            l->set_font_size(size);
        }
        const int y = (row_height - size) / 2;
        if (lines_h > 0) {
            lv_label_set_long_mode(l->obj, LV_LABEL_LONG_WRAP);
            lv_obj_set_style_text_align(l->obj, LV_TEXT_ALIGN_CENTER, 0);
            l->set_width((int16_t)c);
            l->set_pos((int16_t)x, (int16_t)((room - lines_h) / 2));
        } else if (t >= c) {
            l->set_width((int16_t)c);
            lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
            l->set_pos((int16_t)x, (int16_t)y);
        } else {
            // A caption that scrolled or wrapped in a narrower column stands still again.
            lv_label_set_long_mode(l->obj, LV_LABEL_LONG_WRAP);
            l->set_width((int16_t)t);
            l->set_pos((int16_t)(x + (c - t) / 2), (int16_t)y);
        }
        x += c;
    }
}

void kel_table_title::set_col_widths(const uint16_t* w, uint16_t n) {
    column_count = n;
    for (kel_table* t : {header, body}) {
        t->set_col_count(n);
        t->set_col_widths(w);
    }
    layout_header();
}

void kel_table_title::set_col_count(uint16_t n) {
    column_count = n;
    header->set_col_count(n);
    body->set_col_count(n);
    layout_header();
}

void kel_table_title::set_row_count(uint16_t n) {
    row_count = n;
    body->set_row_count(n);
}

void kel_table_title::set_cell_text(uint16_t r, uint16_t c, const char* t) { body->set_cell_text(r, c, t); }
void kel_table_title::set_row_texts(uint16_t r, const char* const* t) { body->set_row_texts(r, t); }
const char* kel_table_title::get_cell_text(uint16_t r, uint16_t c) { return body->get_cell_text(r, c); }
void kel_table_title::get_selected_cell(uint16_t* r, uint16_t* c) { body->get_selected_cell(r, c); }
uint16_t kel_table_title::get_row_count() const { return body->get_row_count(); }
int kel_table_title::get_selected_row() const { return body->get_selected_row(); }
void kel_table_title::set_selected_row(int r) { body->set_selected_row(r); }
void kel_table_title::set_cell_text_color(int cell, uint32_t c) { body->set_cell_text_color(cell, c); }
void kel_table_title::set_cell_text_rgb(int cell, uint32_t rgb) { body->set_cell_text_rgb(cell, rgb); }
void kel_table_title::set_row_text_color(unsigned r, uint32_t c) { body->set_row_text_color(r, c); }
void kel_table_title::set_cell_bg_color(int cell, uint32_t c) { body->set_cell_bg_color(cell, c); }
void kel_table_title::set_row_bg_color(unsigned r, uint32_t c) { body->set_row_bg_color(r, c); }
void kel_table_title::enable_selection() { body->enable_selection(); }
void kel_table_title::set_size(int16_t w, int16_t h) { body->set_size(w, h); }

void kel_table_title::set_visible_rows(uint16_t n) {
    body->set_height((int16_t)(n * row_height));
    body->set_visible_rows(n);
}

void kel_table_title::scroll_to(uint16_t y) {
    scroll_y = y;
    lv_obj_scroll_to_y(body->obj, y, LV_ANIM_OFF);
}

kel_event_list::kel_event_list(kel_obj* parent, const char* const* titles, const uint16_t* widths, uint16_t cols,
                               uint16_t rows, uint16_t rh)
    : kel_table_title(parent, titles, widths, cols, rows, rh) {
    // The key binding of every UI object already reaches the on_key override.
    enable_selection();
}

void kel_event_list::enable_keys() { enable_selection(); }
