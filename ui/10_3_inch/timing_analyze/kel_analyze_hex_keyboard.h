#pragma once
// The keyboard window of a hex entry: the binary/hexadecimal display, keys 0-9 and A-F, four
// cursor buttons and "Def", "Max", "Min", "Ok". "Ok" raises the custom "keyboard" event on the
// window; the box that opened it takes the value and closes it. The knob LED is lit while the
// display has the focus.
#include <cstdint>

#include "widgets/hex_keyboard_cursor.h"
#include "widgets/kel_window.h"

class kel_analyze_hex_textarea;
class kel_btn;
class kel_matrix_btns;

class kel_analyze_hex_keyboard : public kel_window {
public:
    kel_analyze_hex_keyboard(kel_obj* parent, const char* caption, const uint8_t* value, uint8_t bit_width,
                             uint8_t word_total);
    ~kel_analyze_hex_keyboard() override;

    // Any touch on the window gives the focus back to the display.
    void cb_touch(kas_event_t* e) override;
    void on_help() override {}

    kel_analyze_hex_textarea* get_text_area() { return text_area; }
    kel_matrix_btns* get_digit_keys() { return digit_keys; }
    kel_matrix_btns* get_letter_keys() { return letter_keys; }
    kel_matrix_btns* get_control_keys() { return control_keys; }
    kel_btn* get_left_btn() { return left_btn; }
    kel_btn* get_right_btn() { return right_btn; }
    kel_btn* get_up_btn() { return up_btn; }
    kel_btn* get_down_btn() { return down_btn; }

private:
    void focus_text_area();
    void cb_char_key(kas_event_t* e);
    void cb_control_key(kas_event_t* e);

    kel_analyze_hex_textarea* text_area = nullptr;
    kel_matrix_btns* digit_keys = nullptr;
    kel_matrix_btns* letter_keys = nullptr;
    kel_matrix_btns* control_keys = nullptr;
    kel_btn* left_btn = nullptr;
    kel_btn* right_btn = nullptr;
    kel_btn* up_btn = nullptr;
    kel_btn* down_btn = nullptr;
    uint8_t bit_width = 8;
    uint8_t word_total = 1;
    hex_keyboard_cursor<kel_analyze_hex_textarea> cursor;
};
