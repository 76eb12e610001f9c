#pragma once
// A small observer page made with each FFT tile: it follows the main timebase scale of
// channel 0 and the FFT unit, recording both as they were at creation.
#include <cstdint>

#include "widgets/kel_page.h"

class fft_sync : public kel_page {
public:
    fft_sync(kel_obj* parent, uint16_t channel);

    // The page created last (earlier ones stay alive).
    static fft_sync* last();

    uint16_t channel = 0;
    int8_t scale_index = 0;
    int unit = 0;
};
