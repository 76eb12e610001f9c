#pragma once
// The normalised-Q-scale decomposition on the record's TIE values: one-sided histograms of
// the negative and positive errors, parabolas fitted to the logarithm of each tail's
// probability of lying at least that far out, total jitter at BER 1e-12 from the fits and
// total jitter as the TIE's peak-to-peak. Deterministic and random jitter are 0.
#include "plugins/jitter/DecompositionResult.h"

#include <array>
#include <vector>

namespace osc::jitter {

struct ParabolaF {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
};

class NQScale {
public:
    static constexpr int kMinSpreadBins = 30;
    static constexpr std::size_t kMinBins = 4;
    static constexpr int kMaxPasses = 9;

    static DecompositionResult NQScaleDecompose(const std::vector<double>& tie, float b);
    static void NQScaleWidths(const std::vector<double>& tie, const ParabolaF& leftP, const std::vector<float>& leftCurve,
                              const ParabolaF& rightP, const std::vector<float>& rightCurve,
                              const std::vector<float>& leftExtended, const std::vector<float>& rightExtended, float w,
                              float& peakToPeak, float& tjAt1e12);
    static std::array<float, 17> ParabolaWidths(const ParabolaF& p);
};

} // namespace osc::jitter
