#include "widgets/kel_input_textarea.h"

#include <cstring>
#include <string>

#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

namespace {

constexpr int kPromptSizeOverflow = 54;
constexpr size_t kLabelTextMax = 1023;

const char* text_of(kel_label* l) {
    if (!l || !l->obj)
        return "";
    const char* t = lv_label_get_text(l->obj);
    return t ? t : "";
}

int32_t chars(const char* s) { return (int32_t)_lv_txt_get_encoded_length(s); }

// Byte offset of character n of s (the end for n past it).
size_t byte_of(const std::string& s, int32_t n) {
    if (n <= 0)
        return 0;
    return _lv_txt_encoded_get_byte_id(s.c_str(), (uint32_t)n);
}

} // namespace

kel_input_textarea::kel_input_textarea(kel_obj* parent, const char* text) : kel_img(parent, kTextareaPicture) {
    if (!text)
        text = "";
    left_label = new kel_label(this, 16, text);
    kel_style sel(left_label, LV_PART_SELECTED);
    sel.set_prop_color(LV_STYLE_BG_COLOR, kSelectionColour);
    sel.set_prop_num(LV_STYLE_BG_OPA, 255);
    cursor = new kel_img(this, kCursorPicture);
    cursor->stretch(4, 30);
    right_label = new kel_label(this, 16, "");
    left_label->add_flag(LV_OBJ_FLAG_CLICKABLE);
    right_label->add_flag(LV_OBJ_FLAG_CLICKABLE);
    left_label->add_event(LV_EVENT_CLICKED, this, &kel_input_textarea::cb_left_label_clicked);
    right_label->add_event(LV_EVENT_CLICKED, this, &kel_input_textarea::cb_right_label_clicked);
    add_event(LV_EVENT_CLICKED, this, &kel_input_textarea::cb_textarea_clicked);
    max_length = 16;
    selected = 0;
    cursor_pos = length = chars(text);
    relayout();
}

const char* kel_input_textarea::get_left_text() const { return text_of(left_label); }
const char* kel_input_textarea::get_right_text() const { return text_of(right_label); }

void kel_input_textarea::relayout() {
    if (!obj || !left_label || !left_label->obj || !cursor || !right_label)
        return;
    lv_obj_align(left_label->obj, LV_ALIGN_LEFT_MID, 5, 0);
    update_layout();
    if (cursor->obj)
        lv_obj_align(cursor->obj, LV_ALIGN_LEFT_MID, (lv_coord_t)(left_label->get_x2() + 2), 0);
    update_layout();
    if (right_label->obj)
        lv_obj_align(right_label->obj, LV_ALIGN_LEFT_MID, (lv_coord_t)(cursor->get_x2() + 2), 0);
}

void kel_input_textarea::set_cursor_pos(int32_t p) {
    const std::string left = get_left_text(), right = get_right_text();
    const int32_t l = chars(left.c_str()), r = chars(right.c_str());
    length = l + r;
    if (p < 0)
        p = 0;
    if (p > length)
        p = length;
    cursor_pos = p;
    std::string nl, nr;
    if (p <= l) {
        const size_t b = byte_of(left, p);
        nl = left.substr(0, b);
        nr = left.substr(b) + right;
    } else {
        const size_t b = byte_of(right, p - l);
        nl = left + right.substr(0, b);
        nr = right.substr(b);
    }
    // The labels hold at most kLabelTextMax bytes each, cut on a character boundary.
    auto cut = [](std::string& s) {
        if (s.size() <= kLabelTextMax)
            return;
        size_t n = kLabelTextMax;
        while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80)
            --n;
        s.resize(n);
    };
    cut(nl);
    cut(nr);
    left_label->set_text(nl.c_str());
    right_label->set_text(nr.c_str());
    DEBUG_PRINT("str1=%s,str2=%s\n", nl.c_str(), nr.c_str());
    relayout();
}

void kel_input_textarea::insert(const char* text, bool replace_selection) {
    if (!text)
        return;
    if (replace_selection && sel_end != 0) {
        left_label->set_text("");
        if (left_label->obj)
            lv_label_set_text_sel_end(left_label->obj, 0);
        sel_end = 0;
        cursor_pos = 0;
    }
    const int32_t n = chars(text);
    const int32_t l = chars(get_left_text()), r = chars(get_right_text());
    const int32_t new_len = l + r + n;
    if (new_len > max_length) {
        show_prompt(kPromptSizeOverflow, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    if (cursor_pos >= 1 && cursor_pos <= l) {
        lv_label_ins_text(left_label->obj, (uint32_t)cursor_pos, text);
    } else if (cursor_pos == 0) {
        lv_label_ins_text(right_label->obj, 0, text);
    } else if (cursor_pos > l && cursor_pos <= new_len) {
        lv_label_ins_text(right_label->obj, (uint32_t)(cursor_pos - l), text);
    } else {
        ERROR_PRINT("cursor_pos=%d\n", (int)cursor_pos);
        return;
    }
    cursor_pos += n;
    set_cursor_pos(cursor_pos);
}

void kel_input_textarea::add_char(char c) {
    const char t[2] = {c, 0};
    insert(t, false);
}

void kel_input_textarea::add_text(const char* text) { insert(text, true); }

void kel_input_textarea::del_char() {
    DEBUG_PRINT("del_char\n");
    const int32_t l = chars(get_left_text()), r = chars(get_right_text());
    if (cursor_pos < 0 || cursor_pos > l + r)
        return;
    if (cursor_pos >= 1 && cursor_pos <= l)
        lv_label_cut_text(left_label->obj, (uint32_t)(cursor_pos - 1), 1);
    else if (cursor_pos > l)
        lv_label_cut_text(right_label->obj, (uint32_t)(cursor_pos - l - 1), 1);
    else
        return; // at the start: nothing before the cursor
    set_cursor_pos(cursor_pos - 1);
}

void kel_input_textarea::set_text(const char* text) {
    DEBUG_PRINT("set_text\n");
    left_label->set_text(text ? text : "");
    right_label->set_text("");
    set_cursor_pos(chars(get_left_text()));
}

void kel_input_textarea::set_text_cursor_suffix(const char* text) {
    const std::string t = text ? text : "";
    left_label->set_text(t.c_str());
    right_label->set_text("");
    const size_t dot = t.rfind('.');
    set_cursor_pos(dot == std::string::npos ? chars(t.c_str()) : chars(t.substr(0, dot).c_str()));
}

void kel_input_textarea::clear() {
    left_label->set_text("");
    right_label->set_text("");
    set_cursor_pos(0);
}

void kel_input_textarea::cursor_left() {
    DEBUG_PRINT("cursor_left\n");
    set_cursor_pos(cursor_pos - 1);
}

void kel_input_textarea::cursor_right() {
    DEBUG_PRINT("cursor_right\n");
    set_cursor_pos(cursor_pos + 1);
}

int64_t kel_input_textarea::select_all(bool on) {
    selected = on ? 1 : 0;
    if (!left_label->obj)
        return 0;
    lv_label_set_text_sel_start(left_label->obj, 0);
    sel_end = on ? chars(get_left_text()) + 1 : 0;
    lv_label_set_text_sel_end(left_label->obj, (uint32_t)sel_end);
    return sel_end;
}

void kel_input_textarea::select_before_dot(bool on) {
    if (!on || !left_label->obj)
        return;
    const std::string left = get_left_text();
    const size_t dot = left.rfind('.');
    sel_end = dot == std::string::npos ? chars(left.c_str()) : chars(left.substr(0, dot).c_str());
    lv_label_set_text_sel_start(left_label->obj, 0);
    lv_label_set_text_sel_end(left_label->obj, (uint32_t)sel_end);
}

size_t kel_input_textarea::get_text(char* out, size_t size) {
    if (!out || size == 0)
        return 0;
    const std::string all = std::string(get_left_text()) + get_right_text();
    size_t n = all.size();
    if (n > size - 1) {
        n = size - 1;
        while (n > 0 && ((unsigned char)all[n] & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(out, all.data(), n);
    out[n] = '\0';
    return n;
}

void kel_input_textarea::set_cursor_hidden(bool hidden) {
    if (cursor)
        cursor->set_hidden(hidden);
}

void kel_input_textarea::clear_selection() {
    selected = 0;
    if (left_label->obj) {
        lv_label_set_text_sel_start(left_label->obj, 0);
        lv_label_set_text_sel_end(left_label->obj, 0);
    }
    sel_end = 0;
}

int16_t kel_input_textarea::tap_x() {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return 0;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    // Compared with the labels' screen edges, so taken on the screen as well.
    return (int16_t)p.x;
}

void kel_input_textarea::cb_left_label_clicked(kas_event_t*) {
    lv_area_t a;
    left_label->get_coords(&a);
    const int16_t lx = (int16_t)a.x1, tx = tap_x();
    DEBUG_PRINT("left_x = %d\n", lx);
    const int32_t n = chars(get_left_text());
    int32_t pos = cursor_pos;
    for (int32_t i = 0; i < n; i++) {
        lv_point_t p;
        lv_label_get_letter_pos(left_label->obj, (uint32_t)i, &p);
        if (lx + p.x > tx) {
            pos = i;
            break;
        }
    }
    set_cursor_pos(pos);
    clear_selection();
}

void kel_input_textarea::cb_right_label_clicked(kas_event_t*) {
    lv_area_t a;
    right_label->get_coords(&a);
    const int16_t rx = (int16_t)a.x1, tx = tap_x();
    DEBUG_PRINT("right_x = %d\n", rx);
    const int32_t n = chars(get_right_text());
    int32_t i = 0;
    for (; i < n; i++) {
        lv_point_t p;
        lv_label_get_letter_pos(right_label->obj, (uint32_t)i, &p);
        if (rx + p.x > tx)
            break;
    }
    set_cursor_pos(chars(get_left_text()) + i);
    clear_selection();
}

void kel_input_textarea::cb_textarea_clicked(kas_event_t* e) {
    // Label taps bubble here too; only a tap on the field itself is handled.
    if (lv_event_get_target(e) != obj)
        return;
    lv_indev_t* in = lv_indev_get_act();
    if (in) {
        lv_point_t p;
        lv_indev_get_point(in, &p);
        lv_area_t a;
        right_label->get_coords(&a);
        if (p.x > a.x2)
            set_cursor_pos(length);
    }
    clear_selection();
}
