#pragma once
// Opens the colour chooser of a channel.
#include <cstdint>

#include "data/lvgl_interface/kel_btn.h"

class kel_ch_color : public kel_btn {
public:
    kel_ch_color(kel_obj* parent, uint8_t channel);

    uint8_t ch_id;

private:
    void cb_click(kas_event_t*);
};
