#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_textarea.h"

#include <algorithm>
#include <cstring>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kTextareaPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/keyboard/textarea.png";
constexpr const char* kSeparatorPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_explorer/line1.png";
constexpr uint16_t kDigitFont = 20;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCursorRed = 0xFFFF0000;
constexpr int16_t kWidth = 700, kHeight = 150;

int ceil_div(int a, int b) { return (a + b - 1) / b; }
} // namespace

kel_analyze_hex_textarea::kel_analyze_hex_textarea(kel_obj* parent, const uint8_t* v, uint8_t bw, uint8_t wt)
    : kel_img(parent, kTextareaPicture) {
    stretch(kWidth, kHeight);
    digits.bit_width = bw;
    digits.word_total = wt;
    // The shape is settled before anything is copied, so no array is overrun.
    cal_text_row_rows();
    if (v)
        std::memcpy(value, v, (size_t)digits.bytes());
    init_value();
    display_value();
    set_cursor_pos(cursor_pos);
}

void kel_analyze_hex_textarea::cal_text_row_rows() {
    digits.clamp_shape();
    const int bw = digits.bit_width;
    const int most = kAnalyzeHexBits / bw;
    cursor_pos = kAnalyzeHexCursorBase - 1 + digits.digits();
    if (bw == 5 || bw == 6 || bw == 9 || bw == 13 || bw == 14)
        row_max_word = ceil_div(most, 5);
    else if (bw >= 19 && bw <= 25)
        row_max_word = 1;
    else
        row_max_word = ceil_div(most, 4);
    real_row = ceil_div(digits.word_total, row_max_word);
}

void kel_analyze_hex_textarea::init_value() { digits.from_bytes(value); }

void kel_analyze_hex_textarea::display_value() {
    auto* bin_title = new kel_label(this, kDigitFont, "BIN:");
    bin_title->set_pos(10, 10);
    bin_title->update_layout();
    const int rows_y = bin_title->get_y2() + 10;
    const int w0 = std::max(1, get_text_pixel_width("0", kDigitFont));
    const int wd = std::max(1, get_text_pixel_width("D", kDigitFont));
    auto new_digit = [this](int x, int y) {
        auto* l = new kel_label(this, kDigitFont, "0");
        l->set_pos((int16_t)x, (int16_t)y);
        l->add_flag(LV_OBJ_FLAG_CLICKABLE);
        l->add_event(LV_EVENT_PRESSED, this, &kel_analyze_hex_textarea::on_digit_pressed);
        return l;
    };
    const int bw = digits.bit_width, n = bits();
    const int row_bits = row_max_word * bw;
    for (int r = 0; r < real_row; r++) {
        int x = 20;
        for (int i = r * row_bits; i < std::min(n, (r + 1) * row_bits); i++) {
            const int k = n - 1 - i;
            bin_labels.push_back(new_digit(x, rows_y + 24 * r));
            x += w0;
            if ((k % bw) % 4 == 0)
                x += 6;
        }
    }
    auto* line = new kel_img(this, kSeparatorPicture);
    line->stretch(2, kHeight);
    line->set_pos(500, 0);
    auto* hex_title = new kel_label(this, kDigitFont, "HEX:");
    hex_title->set_pos(510, 10);
    const int d = digits.digits_per_word(), nd = hex_digits();
    const int row_digits = row_max_word * d;
    for (int r = 0; r < real_row; r++) {
        int x = 520;
        for (int i = r * row_digits; i < std::min(nd, (r + 1) * row_digits); i++) {
            const int j = nd - 1 - i;
            hex_labels.push_back(new_digit(x, rows_y + 24 * r));
            x += wd;
            if (j % d == 0)
                x += 18;
        }
    }
    update_label();
}

void kel_analyze_hex_textarea::update_label() {
    const int n = bits(), nd = hex_digits();
    for (size_t i = 0; i < bin_labels.size(); i++) {
        const char t[2] = {digits.value_bin[n - 1 - (int)i], 0};
        bin_labels[i]->set_text(t);
    }
    for (size_t i = 0; i < hex_labels.size(); i++) {
        const char t[2] = {digits.value_hex[nd - 1 - (int)i], 0};
        hex_labels[i]->set_text(t);
    }
}

void kel_analyze_hex_textarea::set_cursor_pos(int pos) {
    for (kel_label* l : hex_labels)
        l->set_text_color(kWhite);
    for (kel_label* l : bin_labels)
        l->set_text_color(kWhite);
    cursor_pos = pos;
    const int i = pos >= kAnalyzeHexCursorBase ? hex_digits() - 1 - (pos - kAnalyzeHexCursorBase) : bits() - 1 - pos;
    auto& labels = pos >= kAnalyzeHexCursorBase ? hex_labels : bin_labels;
    if (i >= 0 && i < (int)labels.size())
        labels[(size_t)i]->set_text_color(kCursorRed);
}

void kel_analyze_hex_textarea::on_digit_pressed(kas_event_t* e) { cb_touch(e); }

void kel_analyze_hex_textarea::cb_touch(kas_event_t* e) {
    if (!e || lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;
    lv_obj_t* t = lv_event_get_target(e);
    for (size_t i = 0; i < hex_labels.size(); i++)
        if (hex_labels[i]->obj == t)
            return set_cursor_pos(kAnalyzeHexCursorBase + hex_digits() - 1 - (int)i);
    for (size_t i = 0; i < bin_labels.size(); i++)
        if (bin_labels[i]->obj == t)
            return set_cursor_pos(bits() - 1 - (int)i);
}

// The two sections form one ring: the most significant bit's left neighbour is the least
// significant hexadecimal digit, and the most significant digit's is bit 0.
void kel_analyze_hex_textarea::cursor_left() {
    int p = cursor_pos + 1;
    if (cursor_pos < kAnalyzeHexCursorBase && p >= bits())
        p = kAnalyzeHexCursorBase;
    else if (cursor_pos >= kAnalyzeHexCursorBase && p - kAnalyzeHexCursorBase >= hex_digits())
        p = 0;
    set_cursor_pos(p);
}

void kel_analyze_hex_textarea::cursor_right() {
    int p = cursor_pos - 1;
    if (cursor_pos == 0)
        p = kAnalyzeHexCursorBase + hex_digits() - 1;
    else if (cursor_pos == kAnalyzeHexCursorBase)
        p = bits() - 1;
    set_cursor_pos(p);
}

void kel_analyze_hex_textarea::move_row(int direction) {
    if (real_row <= 1)
        return;
    const bool hex = cursor_pos >= kAnalyzeHexCursorBase;
    const int base = hex ? kAnalyzeHexCursorBase : 0;
    const int size = hex ? hex_digits() : bits();
    const int step = row_max_word * (hex ? digits.digits_per_word() : digits.bit_width);
    const int idx = cursor_pos - base;
    const int row = (idx / step + direction + real_row) % real_row;
    set_cursor_pos(base + std::min(size - 1, row * step + idx % step));
}

void kel_analyze_hex_textarea::cursor_up() { move_row(1); }
void kel_analyze_hex_textarea::cursor_down() { move_row(-1); }

void kel_analyze_hex_textarea::insert_char(char c) {
    if (c >= 'a' && c <= 'f')
        c = (char)(c - 'a' + 'A');
    if (cursor_pos >= kAnalyzeHexCursorBase) {
        const int j = cursor_pos - kAnalyzeHexCursorBase;
        if (j >= hex_digits() || !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return;
        digits.value_hex[j] = c;
        digits.hex_digit_to_bin(j);
    } else {
        if ((c != '0' && c != '1') || cursor_pos >= bits())
            return;
        digits.value_bin[cursor_pos] = c;
        digits.bin_to_hex();
    }
    update_label();
}

void kel_analyze_hex_textarea::set_data(const uint8_t* bytes) {
    if (bytes)
        std::memcpy(value, bytes, (size_t)digits.bytes());
    init_value();
    update_label();
}

void kel_analyze_hex_textarea::save_data_to_src() { digits.save_to_bytes(value); }
