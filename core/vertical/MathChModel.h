#pragma once
// A math (ids 4..7) or FFT (ids 12..15) channel: scale, position, active, label, colour.
#include "core/vertical/YModel.h"

class MathChModel : public YModel {
public:
    MathChModel(const char* name, int id, std::uint32_t colour);

    std::uint32_t get_custom_bw() override { return 50; }
    float get_probe() override { return 1.0f; }
    // The unit kind (0 V, 1 A, 2 W, 3 U, 4 dB) of the math or FFT unit; volts without the
    // math or FFT feature.
    std::uint8_t get_unit() override;
};
