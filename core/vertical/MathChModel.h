#pragma once
// A math (ids 4..7) or FFT (ids 12..15) channel: scale, position, active, label, colour.
#include "YModel.h"

class MathChModel : public YModel {
public:
    MathChModel(const char* name, int id, std::uint32_t colour);

    std::uint32_t get_custom_bw() override { return 50; }
    float get_probe() override { return 1.0f; }
    // Computed from the math or FFT unit; no math or FFT feature gives volts.
    std::uint8_t get_unit() override { return 0; }
};
