#pragma once
// The translucent badge at the bottom centre of the main waveform that shows, while the trigger
// type is slope, the slew rates the slope trigger's time bounds stand for between the two
// trigger levels. Hidden for every other type; it edits nothing.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_trigger_slew_rate : public kel_img {
public:
    explicit kel_trigger_slew_rate(kel_obj* parent);

    // area: the host's waveform area {x, y, w, h}; the badge stands centred at its bottom.
    // A refresh keeps the badge where it was placed last.
    void place(const int16_t* area);
    void refresh();
    const char* get_text() const { return text; }

    kel_label* caption = nullptr;
    const int16_t* area = nullptr;

private:
    void cb_refresh(kas_event_t* e);

    char rate0[20] = {};
    char rate1[20] = {};
    char text[50] = {};
};
