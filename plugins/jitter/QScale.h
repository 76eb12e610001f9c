#pragma once
// The dual-Dirac step of the tail-fit method: each tail's probabilities on the Q scale,
// a line through the outer part of each, deterministic jitter from where the lines cross
// Q = 0 and random jitter from their slopes; the Q curves continued along the lines.
#include <vector>

namespace osc::jitter {

class QScale {
public:
    // Q of a bit error ratio of 1e-24: where the continued curves end.
    static constexpr float kQEnd = 10.1992f;
    // The most steps a continuation takes, whether or not it appends.
    static constexpr int kMaxSteps = 5001;

    static void QScaleRjDj(const std::vector<double>& cl, int peakL, const std::vector<double>& cr, int peakR, float w,
                           float& dj, float& rj, std::vector<float>& ql, std::vector<float>& qr);
    // The Q curve continued along Q = slope * x + intercept from x, stepping by step.
    static void Continue(std::vector<float>& q, float x, float step, float slope, float intercept);
};

} // namespace osc::jitter
