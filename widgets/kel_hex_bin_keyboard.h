#pragma once
// The keyboard window of bit patterns: the binary/hexadecimal text area, keys 0-9, A-F and X,
// cursor buttons and Def/Max/Min/Ok. "Ok" sends the custom "keyboard" event on the window and
// leaves it open; the owner reads get_texts and get_bytes and closes it.
#include <cstdint>

#include "widgets/hex_keyboard_cursor.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_hex_bin_textarea;
class kel_matrix_btns;

class kel_hex_bin_keyboard : public kel_window {
public:
    kel_hex_bin_keyboard(kel_obj* parent, const char* title, uint8_t* value_src, uint8_t* mask_src,
                         uint8_t bit_width, uint8_t word_total);
    ~kel_hex_bin_keyboard() override;

    void cb_touch(kas_event_t* e) override;
    void on_help() override;

    // The pattern as bytes: (bits + 7) / 8 of each.
    void get_bytes(uint8_t* value_out, uint8_t* mask_out);
    // The 128 characters of each view.
    void get_texts(char* hex_out, char* bin_out);
    kel_hex_bin_textarea* get_text_area() { return text_area; }

    kel_hex_bin_textarea* text_area = nullptr;
    kel_matrix_btns* hex_keys = nullptr;
    kel_matrix_btns* letter_keys = nullptr;
    kel_matrix_btns* function_keys = nullptr;
    kel_btn* left_btn = nullptr;
    kel_btn* right_btn = nullptr;
    kel_btn* up_btn = nullptr;
    kel_btn* down_btn = nullptr;
    uint8_t bit_width = 8;
    uint8_t word_total = 1;
    uint8_t* value_src = nullptr;
    uint8_t* mask_src = nullptr;

private:
    void focus_text_area();
    void cb_hex_key(kas_event_t* e);
    void cb_function_key(kas_event_t* e);
    hex_keyboard_cursor<kel_hex_bin_textarea> cursor;
};
