#pragma once
// The unit text of a math expression, typed on the full keyboard.
#include <cstdint>

#include "widgets/kel_label_box.h"

class kel_exp_unit : public kel_label_box {
public:
    kel_exp_unit(kel_obj* parent, const char* title, uint16_t width, uint8_t layout, uint8_t math_channel);
    void refresh();

    uint8_t ch_id;

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_keyboard(kas_event_t*);
};
