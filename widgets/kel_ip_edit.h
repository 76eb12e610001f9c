#pragma once
// The IP address field: the text-mode numeric keyboard; its owner checks the committed text.
#include "widgets/kel_text_key_edit.h"

class kel_ip_edit : public kel_text_key_edit {
public:
    kel_ip_edit(kel_obj* parent, const keyboard_text_limits* limits, int16_t width)
        : kel_text_key_edit(parent, limits, width) {}
};
