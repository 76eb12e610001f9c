#pragma once
// The line that marks the selected waterfall slice over an FFT window's plot. The window
// creates it hidden, moves it and handles its drags.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class FFTControl;

class kel_waterfall_line : public kel_img {
public:
    kel_waterfall_line(kel_obj* parent, int16_t y, uint16_t channel);

    // Takes FFT channel ids 12..15 only.
    void set_channel(uint16_t ch);
    uint16_t get_channel() const { return channel; }

    uint16_t channel = 0;
    uint8_t channel8 = 0;
    int16_t start_y = 0;
    FFTControl* fft = nullptr;
};
