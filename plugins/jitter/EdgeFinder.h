#pragma once
// Edge times of a sampled serial waveform: one per transition through a hysteresis band
// around the threshold, at the mean of the threshold crossings inside the transition.
// Positions are fractional sample indices (sample i at position i); edges alternate
// rising and falling, the first one rising.
#include <cstdint>
#include <vector>

namespace osc::jitter {

enum class EdgeInterpolation : std::int32_t {
    Linear = 0,
    Spline = 1,  // crossings refined on a cubic spline through four samples
};

class EdgeFinder {
public:
    // u, l and m are the upper, lower and mid fractions of (top - base). Empty when m lies
    // outside 0..1 or there are fewer than two samples.
    static std::vector<double> FindEdges(const float* samples, std::int64_t n, EdgeInterpolation mode, float top,
                                         float base, float u, float l, float m);
    // The same search in single precision with linear crossings.
    static std::vector<float> FindEdgesSingle(const std::vector<float>& samples, float top, float base, float u,
                                              float l, float m);
};

} // namespace osc::jitter
