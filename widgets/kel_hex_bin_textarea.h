#pragma once
// A bit pattern of up to 128 bits (words of 2..32 bits, every bit 0, 1 or X) shown twice, in
// binary and in hexadecimal, with one red digit cursor running through both views. Editing
// either view updates the other; value and mask follow only on save_data_to_src.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

inline constexpr int kPatternBits = 128;
inline constexpr int kPatternBytes = 16;
// Cursor positions from here on are hexadecimal digits.
inline constexpr int kHexCursorBase = 128;

class kel_hex_bin_textarea : public kel_img {
public:
    kel_hex_bin_textarea(kel_obj* parent, const uint8_t* value, const uint8_t* mask, uint8_t bit_width,
                         uint8_t word_total);

    void cb_touch(kas_event_t* e) override;
    void on_focused(kas_event_t*) override {}

    void cal_text_row_rows();
    void init_value_mask();
    void display_value();
    void set_cursor_pos(int pos);
    int get_cursor_pos() const { return cursor_pos; }
    void update_label();
    void save_data_to_src();
    void set_value_mask(const uint8_t* value, const uint8_t* mask);
    void input_char(char ch);
    void cursor_left();
    void cursor_right();
    void cursor_up();
    void cursor_down();

    int bits() const { return bit_width * word_total; }
    int hex_digits_per_word() const { return (bit_width + 3) / 4; }
    int hex_digits() const { return hex_digits_per_word() * word_total; }

    std::vector<kel_label*> hex_labels;
    std::vector<kel_label*> bin_labels;
    int cursor_pos = 0;
    uint8_t value[kPatternBytes] = {};
    uint8_t mask[kPatternBytes] = {};
    uint8_t bit_width = 8;
    uint8_t word_total = 1;
    int row_max_word = 1;
    int real_row = 1;
    char value_bin[kPatternBits] = {};
    char value_hex[kPatternBits] = {};

private:
    // (bits + 7) / 8 bytes of each into value and mask, then both views.
    void copy_pattern(const uint8_t* value, const uint8_t* mask);
    void recompute_hex();
    // First bit and bit count of hexadecimal digit k.
    void digit_bits(int k, int* first, int* count) const;
    void on_digit_pressed(kas_event_t* e);
};
