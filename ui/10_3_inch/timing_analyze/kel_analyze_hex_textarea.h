#pragma once
// The display of the hex entry keyboard: the value as binary digits ("BIN:") and as
// hexadecimal digits ("HEX:"), with one red digit cursor running through both. Cursor
// positions 0..N-1 are bits, 128 + j hexadecimal digit j.
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/timing_analyze/analyze_hex_digits.h"
#include "data/lvgl_interface/kel_img.h"

class kel_label;

inline constexpr int kAnalyzeHexCursorBase = 128;

class kel_analyze_hex_textarea : public kel_img {
public:
    kel_analyze_hex_textarea(kel_obj* parent, const uint8_t* value, uint8_t bit_width, uint8_t word_total);

    // A pressed digit label takes the cursor.
    void cb_touch(kas_event_t* e) override;
    // The text area keeps the focus it is given.
    void on_focused(kas_event_t*) override {}

    void set_data(const uint8_t* bytes);
    void insert_char(char c);
    void cursor_left();
    void cursor_right();
    void cursor_up();
    void cursor_down();
    void set_cursor_pos(int pos);
    int get_cursor_pos() const { return cursor_pos; }
    void save_data_to_src();
    void update_label();

    int bits() const { return digits.bits(); }
    int hex_digits() const { return digits.digits(); }
    uint8_t bit_width() const { return digits.bit_width; }
    uint8_t word_total() const { return digits.word_total; }
    const char* value_bin() const { return digits.value_bin; }
    const char* value_hex() const { return digits.value_hex; }
    const uint8_t* bytes() const { return value; }
    int rows() const { return real_row; }
    int words_per_row() const { return row_max_word; }
    const std::vector<kel_label*>& hex_label_list() const { return hex_labels; }
    const std::vector<kel_label*>& bin_label_list() const { return bin_labels; }

private:
    void cal_text_row_rows();
    void init_value();
    void display_value();
    // One display row towards the more (+1) or less (-1) significant end, wrapping in the section.
    void move_row(int direction);
    void on_digit_pressed(kas_event_t* e);

    std::vector<kel_label*> hex_labels;
    std::vector<kel_label*> bin_labels;
    int cursor_pos = 0;
    uint8_t value[kAnalyzeHexBytes] = {};
    analyze_hex_digits digits;
    int row_max_word = 1;
    int real_row = 1;
};
