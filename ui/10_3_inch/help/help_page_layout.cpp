#include "ui/10_3_inch/help/help_page_layout.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_table.h"
#include "toolkit/lvgl.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t letter_count(const char* t) { return t ? _lv_txt_get_encoded_length(t) : 0; }

lv_point_t letter_pos(kel_label* l, int32_t i) {
    lv_point_t p{0, 0};
    lv_label_get_letter_pos(l->obj, (uint32_t)(i < 0 ? 0 : i), &p);
    return p;
}

// The pitch of the label's lines: one line of text and the line spacing.
int32_t line_pitch(kel_label* l) {
    const lv_font_t* f = lv_obj_get_style_text_font(l->obj, LV_PART_MAIN);
    return (f ? f->line_height : 0) + lv_obj_get_style_text_line_space(l->obj, LV_PART_MAIN);
}

} // namespace

std::string help_text_without_tail(const std::string& text, size_t cut) {
    if (text.size() <= cut)
        return std::string();
    size_t end = text.size() - cut;
    // A character that straddles the cut goes with the trailer.
    while (end > 0 && continuation((unsigned char)text[end]))
        end--;
    return text.substr(0, end);
}

help_page_layout::help_page_layout(kel_obj* panel) : panel_(panel) {
    width_ = panel_ ? panel_->get_width() : 0;
}

void help_page_layout::run(const std::vector<std::shared_ptr<help_block>>& blocks) {
    if (blocks.empty())
        return;
    // As many blocks as there are of the first block's level, counted over the whole list.
    const uint32_t level = blocks[0]->level;
    size_t n = 0;
    for (const auto& b : blocks)
        n += b->level == level ? 1 : 0;
    for (size_t i = 0; i < n; i++)
        place(*blocks[i], i == 0);
}

void help_page_layout::place(const help_block& b, bool first_block) {
    switch (b.type) {
    case help_block::kTable:
        place_table(b);
        break;
    case help_block::kImage:
        place_image(b);
        break;
    case help_block::kText:
        place_text(b, first_block);
        break;
    default:
        break;
    }
}

void help_page_layout::place_table(const help_block& b) {
    if (b.rows <= 0 || b.cols <= 0)
        return;
    // The first column names, the rest explains: two columns share 544 px, three 272 each.
    const uint16_t two[2] = {200, 544};
    const uint16_t three[3] = {200, 272, 272};
    const uint16_t one[1] = {744};
    const uint16_t* widths = b.cols == 1 ? one : b.cols == 2 ? two : three;
    auto* t = new kel_table(panel_, widths, (uint16_t)b.cols, (uint16_t)b.rows, kTableCell);
    t->set_font_size(16);
    t->set_cell_height(kTableCell);
    for (int r = 0; r < b.rows; r++)
        for (int c = 0; c < b.cols; c++) {
            const size_t i = (size_t)r * b.cols + c;
            if (i < b.strings.size())
                t->set_cell_text((uint16_t)r, (uint16_t)c, b.strings[i].c_str());
        }
    t->set_pos(kTableX, (int16_t)(y + kBlockGap));
    placed.push_back(t);
    y += kTableCell * b.rows + kTableCell;
    block_end = true;
}

void help_page_layout::place_image(const help_block& b) {
    if (b.strings.empty())
        return;
    auto* img = new kel_img(panel_, b.strings[0].c_str());
    kel_img* previous = images.empty() ? nullptr : images.back();
    images.push_back(img);
    placed.push_back(img);
    image_count++;
    if (b.newline != 0) {
        img->set_pos((int16_t)b.offset, (int16_t)(y + kBlockGap));
        y = img->get_y2();
        block_end = true;
        x = 0;
        return;
    }
    if (!previous || b.offset != 0) {
        if (!previous)
            img->set_pos((int16_t)x, (int16_t)y);
        else
            img->set_pos((int16_t)(previous->get_x2() + b.offset), previous->get_y());
        x = img->get_x2();
        if (block_end) {
            y = img->get_y2();
        } else {
            y = img->get_y() - 26;
            block_end = false;
        }
        return;
    }
    const int32_t top = second_line ? y + 18 : y;
    const int32_t left = b.align == 3 ? x : x - 20;
    img->set_pos((int16_t)left, (int16_t)top);
    x = img->get_x2();
    y = img->get_y() - 26;
    block_end = false;
}

kel_label* help_page_layout::new_label() {
    auto* l = new kel_label(panel_, kTextFont);
    lv_obj_set_style_text_line_space(l->obj, kLineSpace, 0);
    lv_label_set_long_mode(l->obj, LV_LABEL_LONG_WRAP);
    placed.push_back(l);
    return l;
}

void help_page_layout::place_text(const help_block& b, bool first_block) {
    if (b.strings.empty())
        return;
    const std::string text = help_text_without_tail(b.strings[0], kTextTrailer);
    kel_label* l = new_label();
    l->set_width((int16_t)(width_ - 20));
    if (!first_block && block_end) {
        // A new paragraph.
        x = 0;
        y -= kBlockGap;
        line_break = false;
        plain_text(l, text);
    } else if (!first_block && x != 0) {
        inline_text(l, text);
    } else {
        plain_text(l, text);
    }
}

// The label at the cursor's line start; the cursor moves to the end of its text. A text that
// ends in a line of layout whitespace (its end at x 10, 15 or 0) is searched backwards for
// its last visible letter.
void help_page_layout::plain_text(kel_label* l, const std::string& text) {
    l->set_text(text.c_str());
    l->set_pos((int16_t)x, (int16_t)y);
    l->update_layout();
    const int32_t len = (int32_t)letter_count(text.c_str());
    lv_point_t p = letter_pos(l, len);
    const lv_coord_t v = p.x;
    if (v == 10 || v == 15 || v == 0) {
        int32_t k = len;
        if (len > 1000) {
            // Probes that move the start of the search near the end of the text.
            k = len / 2;
            if (letter_pos(l, k).x != v) {
                k = len / 2 + len / 4;
                if (letter_pos(l, k).x != v)
                    k += len / 10;
            }
        }
        int32_t j = k;
        lv_point_t last = letter_pos(l, j);
        while (j > 0 && last.x == v) {
            j--;
            last = letter_pos(l, j);
        }
        const bool found = last.x != v;
        found_letter = j;
        if (!found) {
            p = v == 10 ? last : letter_pos(l, 0);
        } else if (v == 10) {
            p = j - 2 <= 0 ? last : letter_pos(l, j - 2);
        } else {
            p = letter_pos(l, j - (v == 15 ? 6 : 4));
        }
    }
    x = p.x;
    y += p.y;
}

// The label continues the cursor's line when enough of it is left, else it starts a new line
// with the full width.
void help_page_layout::inline_text(kel_label* l, std::string text) {
    const int32_t room = (width_ - 20 - x) / kCharWidth;
    bool full_width = line_break;
    if (line_break) {
        x = 0;
        y += kLineStep;
    }
    // The mark of a line break after this text: "#" after the last double space.
    for (size_t i = text.size(); i-- > 1;) {
        if (text[i] == '#') {
            line_break = true;
            DEBUG_PRINT("\n temp_str data end i=%d\n", (int)i);
            break;
        }
        if (text[i] == ' ' && text[i - 1] == ' ') {
            line_break = false;
            break;
        }
    }
    int32_t lx = x;
    if (room <= 7) {
        lx = 0;
        full_width = true;
    } else if (room == 10 || room == 25) {
        y += kLineStep;
        lx = 0;
        full_width = true;
    }
    if (line_break)
        text = help_text_without_tail(text, 2);
    l->set_text(text.c_str());
    l->set_pos((int16_t)lx, (int16_t)y);
    l->set_width((int16_t)(full_width ? width_ - 20 : width_ - lx - 20));
    l->update_layout();
    const int32_t len = (int32_t)letter_count(text.c_str());
    lv_point_t p = letter_pos(l, len);
    if (p.x == 0 || p.x == 10) {
        int32_t j = len;
        lv_point_t last = letter_pos(l, j);
        while (j > 0 && last.x == 10) {
            j--;
            last = letter_pos(l, j);
        }
        found_letter = j;
        p = last.x != 10 ? letter_pos(l, j - 2) : letter_pos(l, 0);
    }
    x = lx + p.x;
    y += p.y;
    if (p.y == line_pitch(l)) {
        // The text ended on the label's second line.
        y -= 18;
        block_end = true;
    }
    second_line = block_end;
    block_end = full_width;
}
