#pragma once
// Which record and buffer of a channel the waveform writers read: a math channel of type 2
// (a display-only result) its 1000-column display record and buffer, every other channel its
// main data record and main waveform buffer.
#include "core/hardware/DATA_ZOOM_INFO.h"

#include <cstddef>

struct WaveSource {
    DATA_ZOOM_INFO record;
    float* buffer = nullptr;
    bool display = false;
    int capacity = 0; // floats the buffer holds

    // False when the channel has no model (no acquisition system, or an id without records).
    bool pick(int channel);
    const float* samples() const { return buffer; }
    // The record's Depth, bounded by the buffer (1000 for a display record).
    std::size_t points_for_dat() const;
};

// The math type of a math channel (ids 4..7), -1 when it has none.
int wave_math_type(int channel);
