#pragma once
// The free-text keyboard window: QWERTY keys, a Clear button and a space bar. "Enter" hands the
// entry text over and leaves the window open: the owner closes it once it accepts the text.
#include "widgets/kel_soft_keyboard_base.h"

class kel_btn;
class kel_keyboard_full;

class kel_soft_keyboard_full : public kel_soft_keyboard_base {
public:
    kel_soft_keyboard_full(kel_obj* parent, const char* title, char* out_text, uint8_t out_size);

    kel_keyboard_full* get_keyboard() { return keyboard; }

    kel_btn* clear_btn = nullptr;
    kel_keyboard_full* keyboard = nullptr;
    kel_btn* space_btn = nullptr;

private:
    void on_clear(kas_event_t* e);
    void on_space(kas_event_t* e);
    void on_full_enter(kas_event_t* e);
};
