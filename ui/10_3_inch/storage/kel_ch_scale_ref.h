#pragma once
// The scale box of a reference channel: a typed scale from 2 n to 5 k per division, in the
// unit the stored waveform came with.
#include "kel_ch_scale.h"

// The unit-table index of a reference channel's unit cell (0 V, 1 A, 2 W, others U).
uint16_t ref_unit_index(int channel);

class kel_ch_scale_ref : public kel_ch_scale {
public:
    kel_ch_scale_ref(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);
    void update_keybord_param() override;
};
