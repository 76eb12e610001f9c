#pragma once
// A window with red, green and blue sliders for one colour. Nothing in the program opens it.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_slider;

class kel_color_adj : public kel_window {
public:
    explicit kel_color_adj(kel_obj* parent);

    // The colour of the three sliders (0xRRGGBB).
    uint32_t get_rgb() const { return rgb; }

    kel_slider* parts[3] = {};
    uint32_t rgb = 0;

private:
    void cb_color_change(kas_event_t*);
};
