#pragma once
// The common base of the channel tiles of the bottom bar: the scale readout in the top-right
// corner, the tap and slide operations, the on/off/selected looks each tile class draws, and
// the mouse wheel, which steps the scale of the channel whose tile is under the pointer.
#include <cstdint>

#include "ui/10_3_inch/bott_bar/kel_mouse_scroll.h"
#include "widgets/kel_slide_img_base.h"

class kel_label;

inline constexpr const char* kChannelPicDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/channel/";

class kel_ch_state_base : public kel_slide_img_base, public kel_mouse_scroll {
public:
    kel_ch_state_base(kel_obj* parent, uint8_t channel);
    ~kel_ch_state_base() override = default;

    virtual void show_on() = 0;
    virtual void show_off() = 0;
    virtual void show_selected() = 0;
    virtual void update_scale_text();
    bool on_scroll(uint8_t button, int16_t x, int16_t y) override;
    bool handles_scroll() const override { return true; }
    void y_scale_update_cb(kas_event_t* e);

    kel_label* scale_label = nullptr;
    uint8_t ch_id = 0;
};
