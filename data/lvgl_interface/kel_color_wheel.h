#pragma once
// A colour wheel whose mode the user cannot switch.
#include <cstdint>

#include "data/lvgl_interface/kel_obj.h"

class kel_color_wheel : public kel_obj {
public:
    explicit kel_color_wheel(kel_obj* parent);
    // The chosen colour as 0xRRGGBB.
    uint32_t get_rgb();
};
