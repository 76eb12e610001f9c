#pragma once
// Finishing steps of the tail-fit decomposition: a measured tail curve continued with its
// fitted parabola down to a bit error ratio of 1e-16, the total jitter at each decade of
// BER, and the layout of a left and a right tail across one unit interval.
#include "plugins/jitter/CurveSet.h"
#include "plugins/jitter/QuadraticFit.h"

#include <vector>

namespace osc::jitter {

class TailFitBer {
public:
    // The most values a continuation appends.
    static constexpr int kMaxSteps = 5001;
    static constexpr double kLowestLevel = -16.0;

    static std::vector<double> ExtendTailCurve(const std::vector<double>& curve, int n, const Parabola& p, float w);
    // Total jitter at BER 1e-12 from the two tails; the extended curves come back too.
    static float TailFitTjAtBer(const std::vector<double>& left, const Parabola& leftP, const std::vector<double>& right,
                                const Parabola& rightP, float w, std::vector<double>& leftExtended,
                                std::vector<double>& rightExtended);
    // The table of total jitter at BER 10^-k, k = 0 .. 16 (entry 0 is 0).
    static std::vector<double> TjTable(const std::vector<double>& left, const Parabola& leftP,
                                       const std::vector<double>& right, const Parabola& rightP, float w,
                                       std::vector<double>& leftExtended, std::vector<double>& rightExtended);
    static CurveSet BuildBathtubRow(const std::vector<double>& left, const std::vector<double>& right, float span,
                                    float w);
};

} // namespace osc::jitter
