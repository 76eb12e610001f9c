#pragma once
// The manual marker's line over an FFT window's plot. The window creates it hidden, moves it
// and handles its touch; the line only knows its channel and where it started.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

inline constexpr const char* kFftLinePicDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/";

class kel_manualmark_line : public kel_img {
public:
    kel_manualmark_line(kel_obj* parent, int16_t y, uint8_t channel);

    uint8_t channel = 0;
    int16_t start_y = 0;
};
