#pragma once
// A channel's vertical position as a voltage, stepped one pixel at a time by the buttons or
// typed on the keyboard within eight divisions of the current scale each way; the middle
// action sets 0 V.
#include <cstdint>
#include <string>

#include "widgets/kel_add_sub_box.h"

class kel_label;

class kel_ch_zero_pos : public kel_add_sub_box {
public:
    kel_ch_zero_pos(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);

    virtual void update_keybord_param();
    void refresh();

    keyboard_limits limits;
    uint8_t ch_id;

protected:
    std::string caption;
    char input_buf[20] = {};

private:
    void cb_add_sub(kas_event_t*);
    void cb_offset_keyboard_input(kas_event_t*);
    void cb_update(kas_event_t*);
};

// The same for a math channel, with the expression's unit shown beside the value.
class kel_ch_zero_pos_math : public kel_ch_zero_pos {
public:
    kel_ch_zero_pos_math(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);
    void update_keybord_param() override;

    kel_label* unit_label = nullptr;
};
