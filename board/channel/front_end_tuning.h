#pragma once
// Amplifier settings of the four analog front ends, one entry per channel. The hardware
// platform owns and applies them; the diagnostic file "/phy_param.txt" saves and restores them.
#include <cstdint>

inline constexpr int kFrontEndChannels = 4;

struct FrontEndTuning {
    std::int32_t gain1[kFrontEndChannels];
    std::int32_t gain2[kFrontEndChannels];
    std::int32_t pre_offset[kFrontEndChannels];
    std::int32_t bw[kFrontEndChannels];
};

FrontEndTuning& front_end_tuning();
