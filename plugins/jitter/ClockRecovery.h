#pragma once
// Clock recovery: from the samples and levels of a prepared record, the edges, the unit
// interval, clock or data, the per-UI edge grid of data, and the ideal clock the
// time-interval error is measured against.
#include "plugins/jitter/SignalRecord.h"

#include <cstdint>
#include <vector>

namespace osc::jitter {

class ClockRecovery {
public:
    // Fewer edges than this cannot give a unit interval worth measuring against.
    static constexpr std::size_t kMinEdges = 10;
    // The test pattern the jitter split assumes (PRBS7).
    static constexpr std::int32_t kPatternLength = 127;
    // A unit interval within this share of the reference keeps the accumulation.
    static constexpr double kReferenceTolerance = 0.05;
    // trackingMethod value of the sampled phase-locked oscillator.
    static constexpr std::int32_t kTrackingSampledPll = 2;

    struct LineFit {
        double slope = 0.0;
        std::int64_t intercept = 0;  // truncated toward zero
    };

    // True when a clock was recovered; on false the record is unchanged.
    static bool RecoverClockEdges(SignalRecord& record);

    // Least-squares line through (i, edges[i]).
    static std::vector<double> ConstantRateClock(const std::vector<double>& edges);
    static LineFit FitLine(const std::vector<std::int32_t>& x, const std::vector<double>& y, std::int64_t count);
    // First-order loop: each predicted edge one UI after the previous plus the filtered
    // phase error, weighted 1/k per UI.
    static std::vector<double> TrackingClock(const std::vector<double>& edges, float ui, float k);
};

} // namespace osc::jitter
