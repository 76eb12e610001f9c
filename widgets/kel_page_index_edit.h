#pragma once
// The page number field of paged lists: knob A steps the last committed number between the
// limit texts, a knob-A press opens the keyboard.
#include "widgets/kel_text_key_edit.h"

class kel_page_index_edit : public kel_text_key_edit {
public:
    kel_page_index_edit(kel_obj* parent, const keyboard_text_limits* limits, int16_t width);

private:
    void cb_key(kas_event_t* e);
};
