#include "widgets/kel_hex_bin_textarea.h"

#include <algorithm>
#include <cstring>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {

constexpr const char* kDivider = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_explorer/line1.png";
constexpr const char* kTextareaPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/keyboard/textarea.png";
constexpr uint16_t kDigitFont = 20;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kCursorRed = 0xFF0000;
constexpr char kHexChars[] = "0123456789ABCDEF";

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

kel_hex_bin_textarea::kel_hex_bin_textarea(kel_obj* parent, const uint8_t* v, const uint8_t* m, uint8_t bw,
                                           uint8_t wt)
    : kel_img(parent, kTextareaPic) {
    stretch(600, 140);
    bit_width = bw;
    word_total = wt;
    // The shape is clamped before anything is copied, so the arrays are never overrun.
    cal_text_row_rows();
    copy_pattern(v, m);
    display_value();
    set_cursor_pos(cursor_pos);
}

void kel_hex_bin_textarea::cal_text_row_rows() {
    bit_width = std::clamp<uint8_t>(bit_width, 2, 32);
    const int b = kPatternBits / bit_width;
    if (word_total == 0)
        word_total = 1;
    if (word_total > b)
        word_total = (uint8_t)b;
    cursor_pos = kHexCursorBase + hex_digits() - 1;
    switch (bit_width) {
    case 5:
    case 6:
    case 9:
    case 13:
    case 14:
        row_max_word = (b + 4) / 5;
        break;
    default:
        row_max_word = (bit_width >= 19 && bit_width <= 25) ? 1 : (b + 3) / 4;
    }
    real_row = (word_total + row_max_word - 1) / row_max_word;
}

void kel_hex_bin_textarea::digit_bits(int k, int* first, int* count) const {
    const int hd = hex_digits_per_word();
    const int w = k / hd, j = k % hd;
    *first = w * bit_width + 4 * j;
    *count = std::min(4, bit_width - 4 * j);
}

void kel_hex_bin_textarea::recompute_hex() {
    for (int k = 0; k < hex_digits(); k++) {
        int first, n;
        digit_bits(k, &first, &n);
        int xs = 0, v = 0;
        for (int b = 0; b < n; b++) {
            const char c = value_bin[first + b];
            if (c == 'X')
                xs++;
            else if (c == '1')
                v |= 1 << b;
        }
        value_hex[k] = xs == n ? 'X' : xs ? '*' : kHexChars[v];
    }
}

void kel_hex_bin_textarea::init_value_mask() {
    for (int n = 0; n < bits(); n++) {
        const bool x = mask[n / 8] & (1 << (n % 8));
        const bool one = value[n / 8] & (1 << (n % 8));
        value_bin[n] = x ? 'X' : one ? '1' : '0';
    }
    recompute_hex();
}

void kel_hex_bin_textarea::display_value() {
    for (kel_label* l : hex_labels)
        l->close();
    for (kel_label* l : bin_labels)
        l->close();
    hex_labels.clear();
    bin_labels.clear();
    auto* bin_title = new kel_label(this, kDigitFont, "BIN:");
    bin_title->set_pos(10, 10);
    bin_title->update_layout();
    const int16_t rows_y = (int16_t)(bin_title->get_y2() + 10);
    const int w0 = std::max(1, get_text_pixel_width("0", kDigitFont));
    const int wd = std::max(1, get_text_pixel_width("D", kDigitFont));
    const int per_row_bits = row_max_word * bit_width;
    const int total = bits();
    auto new_digit = [this](int16_t x, int16_t y) {
        auto* l = new kel_label(this, kDigitFont, "0");
        l->set_pos(x, y);
        l->add_flag(LV_OBJ_FLAG_CLICKABLE);
        l->add_event(LV_EVENT_PRESSED, this, &kel_hex_bin_textarea::on_digit_pressed);
        return l;
    };
    int16_t hex_x = 0;
    for (int r = 0; r < real_row; r++) {
        const int16_t y = (int16_t)(rows_y + 24 * r);
        int x = 20;
        for (int i = r * per_row_bits; i < std::min(total, (r + 1) * per_row_bits); i++) {
            const int n = total - 1 - i;
            bin_labels.push_back(new_digit((int16_t)x, y));
            x += w0;
            if ((n % bit_width) % 4 == 0)
                x += 6;
        }
        if (r == 0 && !bin_labels.empty()) {
            kel_label* last = bin_labels.back();
            last->update_layout();
            auto* line = new kel_img(this, kDivider);
            line->stretch(2, 140);
            line->set_pos((int16_t)(last->get_x2() + 10), 0);
            auto* hex_title = new kel_label(this, kDigitFont, "HEX:");
            hex_x = (int16_t)(last->get_x2() + 20);
            hex_title->set_pos(hex_x, 10);
        }
    }
    const int hd = hex_digits_per_word();
    const int per_row_digits = row_max_word * hd;
    const int ndig = hex_digits();
    for (int r = 0; r < real_row; r++) {
        const int16_t y = (int16_t)(rows_y + 24 * r);
        int x = hex_x;
        const int end = std::min(ndig, (r + 1) * per_row_digits);
        for (int i = r * per_row_digits; i < end; i++) {
            const int k = ndig - 1 - i;
            hex_labels.push_back(new_digit((int16_t)x, y));
            x += wd;
            if (k % hd == 0 && i != end - 1)
                x += 18;
        }
    }
    update_label();
}

void kel_hex_bin_textarea::update_label() {
    const int total = bits();
    for (size_t i = 0; i < bin_labels.size(); i++) {
        const char c = value_bin[total - 1 - (int)i];
        const char t[2] = {c == 'X' ? 'x' : c, 0};
        bin_labels[i]->set_text(t);
    }
    const int ndig = hex_digits();
    for (size_t i = 0; i < hex_labels.size(); i++) {
        const char t[2] = {value_hex[ndig - 1 - (int)i], 0};
        hex_labels[i]->set_text(t);
    }
}

void kel_hex_bin_textarea::set_cursor_pos(int pos) {
    for (kel_label* l : hex_labels)
        l->set_text_rgb(kWhite);
    for (kel_label* l : bin_labels)
        l->set_text_rgb(kWhite);
    cursor_pos = pos;
    if (pos >= kHexCursorBase) {
        const int i = hex_digits() - 1 - (pos - kHexCursorBase);
        if (i >= 0 && i < (int)hex_labels.size())
            hex_labels[i]->set_text_rgb(kCursorRed);
    } else {
        const int i = bits() - 1 - pos;
        if (i >= 0 && i < (int)bin_labels.size())
            bin_labels[i]->set_text_rgb(kCursorRed);
    }
}

void kel_hex_bin_textarea::on_digit_pressed(kas_event_t* e) { cb_touch(e); }

void kel_hex_bin_textarea::cb_touch(kas_event_t* e) {
    if (!e || lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;
    lv_obj_t* t = lv_event_get_target(e);
    for (size_t i = 0; i < hex_labels.size(); i++)
        if (hex_labels[i]->obj == t)
            return set_cursor_pos(kHexCursorBase + hex_digits() - 1 - (int)i);
    for (size_t i = 0; i < bin_labels.size(); i++)
        if (bin_labels[i]->obj == t)
            return set_cursor_pos(bits() - 1 - (int)i);
}

void kel_hex_bin_textarea::cursor_left() {
    int p = cursor_pos + 1;
    if (cursor_pos < kHexCursorBase && p >= bits())
        p = kHexCursorBase;
    else if (cursor_pos >= kHexCursorBase && p - kHexCursorBase >= hex_digits())
        p = 0;
    set_cursor_pos(p);
}

void kel_hex_bin_textarea::cursor_right() {
    int p = cursor_pos - 1;
    if (cursor_pos == 0)
        p = kHexCursorBase + hex_digits() - 1;
    else if (cursor_pos == kHexCursorBase)
        p = bits() - 1;
    set_cursor_pos(p);
}

// One display row up (toward the more significant end) within the view; refused at its edge.
void kel_hex_bin_textarea::cursor_up() {
    if (cursor_pos >= kHexCursorBase) {
        const int p = cursor_pos + row_max_word * hex_digits_per_word();
        if (p - kHexCursorBase < hex_digits())
            set_cursor_pos(p);
    } else {
        const int p = cursor_pos + row_max_word * bit_width;
        if (p < bits())
            set_cursor_pos(p);
    }
}

void kel_hex_bin_textarea::cursor_down() {
    const bool hex = cursor_pos >= kHexCursorBase;
    const int p = cursor_pos - row_max_word * (hex ? hex_digits_per_word() : bit_width);
    if (p >= (hex ? kHexCursorBase : 0))
        set_cursor_pos(p);
}

void kel_hex_bin_textarea::input_char(char ch) {
    if (ch == 'x')
        ch = 'X';
    if (cursor_pos >= kHexCursorBase) {
        const int k = cursor_pos - kHexCursorBase;
        if (k >= hex_digits())
            return;
        int first, n;
        digit_bits(k, &first, &n);
        if (ch == 'X') {
            value_hex[k] = 'X';
            for (int b = 0; b < n; b++)
                value_bin[first + b] = 'X';
        } else {
            int c = hex_value(ch);
            if (c < 0)
                return;
            // A top digit of fewer than 4 bits takes at most its own largest value.
            c = std::min(c, (1 << n) - 1);
            value_hex[k] = kHexChars[c];
            for (int b = 0; b < n; b++)
                value_bin[first + b] = (c >> b) & 1 ? '1' : '0';
        }
    } else {
        if (ch != 'X' && ch != '0' && ch != '1')
            return;
        if (cursor_pos >= bits())
            return;
        value_bin[cursor_pos] = ch;
        recompute_hex();
    }
    update_label();
}

void kel_hex_bin_textarea::save_data_to_src() {
    for (int n = 0; n < bits(); n++) {
        const uint8_t bit = (uint8_t)(1 << (n % 8));
        if (value_bin[n] == 'X') {
            mask[n / 8] |= bit;
        } else {
            mask[n / 8] &= (uint8_t)~bit;
            if (value_bin[n] == '1')
                value[n / 8] |= bit;
            else
                value[n / 8] &= (uint8_t)~bit;
        }
    }
}

void kel_hex_bin_textarea::copy_pattern(const uint8_t* v, const uint8_t* m) {
    const int n = (bits() + 7) / 8;
    if (v)
        std::memcpy(value, v, (size_t)n);
    if (m)
        std::memcpy(mask, m, (size_t)n);
    init_value_mask();
}

void kel_hex_bin_textarea::set_value_mask(const uint8_t* v, const uint8_t* m) {
    copy_pattern(v, m);
    update_label();
}
