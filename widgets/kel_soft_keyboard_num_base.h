#pragma once
// The frame of the numeric keyboard windows: the edit keys (Backspace, arrows, Clear) and the
// numeric pad under the entry. The first key after a pre-fill starts a new number; later keys
// edit at the cursor.
#include "widgets/kel_soft_keyboard_base.h"

class kel_keyboard_num;
class kel_matrix_btns;

class kel_soft_keyboard_num_base : public kel_soft_keyboard_base {
public:
    kel_soft_keyboard_num_base(kel_obj* parent, const char* title, char* out_text, uint8_t out_size);

    kel_keyboard_num* get_digits() { return digits; }
    kel_matrix_btns* get_edit_keys() { return edit_keys; }

    kel_keyboard_num* digits = nullptr;
    kel_matrix_btns* edit_keys = nullptr;

protected:
    void widen_entry(int16_t width);
    // Gives every key of m the numeric key pictures.
    static void use_key_pictures(kel_matrix_btns* m);

private:
    void cb_edit_key(kas_event_t* e);
    void on_digit(kas_event_t* e);
};
