#pragma once
// The position box of a reference channel: a typed position within eight divisions of its
// current scale either way, in the channel's unit; empty, it shows what the scale box shows.
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"

class kel_ch_zero_pos_ref : public kel_ch_zero_pos {
public:
    kel_ch_zero_pos_ref(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);
    void update_keybord_param() override;
};
