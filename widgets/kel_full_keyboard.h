#pragma once
// A window with an entry and the full key map: "Caps" switches between lower and upper case,
// "Enter" hands the entry text to the owner's buffer with the custom "keyboard" event.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_input_textarea;
class kel_keyboard;

class kel_full_keyboard : public kel_window {
public:
    kel_full_keyboard(kel_obj* parent, const char* title, char* out_text, uint8_t out_size);

    kel_input_textarea* get_entry() { return entry; }
    kel_keyboard* get_keyboard() { return keyboard; }
    bool is_upper() const { return upper; }

    kel_input_textarea* entry = nullptr;
    kel_keyboard* keyboard = nullptr;
    char* out_text = nullptr;
    uint8_t out_size = 0;

private:
    void cb_key(kas_event_t* e);
    bool upper = false;
};
