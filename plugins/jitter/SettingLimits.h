#pragma once
// Fixed bounds of the adjustable jitter-analysis parameters.
#include <cstdint>

namespace osc::jitter {

template <typename T>
struct Range {
    T lo;
    T hi;
};

struct SettingLimits {
    Range<float> bitRate{0.0f, 5e9f};
    Range<float> loopDivisor{20.0f, 1000000.0f};
    Range<float> pllDamping{0.5f, 2.0f};
    Range<float> hysteresisPercent{0.0f, 30.0f};
    Range<float> auxValue2{0.0f, 1000.0f};
    Range<float> midPercent{45.0f, 55.0f};   // auxPercent and thresholdPercent
    Range<float> highPercent{80.0f, 95.0f};
    Range<float> lowPercent{5.0f, 20.0f};
    Range<std::int32_t> berExponent{4, 14};
    // The level histogram gets 1 / histResolution bins and the NQ-scale histograms use it
    // as their bin width: the lower bound keeps both allocatable (at most 10,000 bins per
    // unit), the upper bound keeps at least one bin.
    Range<float> histResolution{1e-4f, 1.0f};
    float minPjThresholdPercent = 20.0f;
};

inline constexpr SettingLimits kSettingLimits{};

} // namespace osc::jitter
