#pragma once
// The scale box of a reference channel: a typed scale from 2 n to 5 k per division, in the
// unit the stored waveform came with. A reference that holds no waveform yet has no scale of
// its own: its box shows kRefNoValue until a Save or a recall fills it.
#include "ui/10_3_inch/channel/kel_ch_scale.h"

// The unit-table index of a reference channel's unit cell (0 V, 1 A, 2 W, others U).
uint16_t ref_unit_index(int channel);
// Whether the reference channel holds a waveform (its data is valid).
bool ref_holds_data(int channel);
// What the scale and position boxes of an empty reference show.
inline constexpr const char* kRefNoValue = "--";

class kel_ch_scale_ref : public kel_ch_scale {
public:
    kel_ch_scale_ref(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);
    // The keypad limits and unit; runs after every text refresh, so an empty reference's
    // text is put right here too.
    void update_keybord_param() override;
};
