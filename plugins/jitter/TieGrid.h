#pragma once
// The TIE histogram accumulated over records: one grid of equal bins in seconds, created
// from the first record (2000 bins over its TIE range) and widened by whole bins, with a
// 5 % margin, when a later record reaches beyond it.
#include "plugins/jitter/JitterCurve.h"
#include "plugins/jitter/SignalRecord.h"

#include <cstdint>

namespace osc::jitter {

class TieGrid {
public:
    static constexpr std::int32_t kInitialBins = 2000;
    // A bin holding more than this freezes the grid until it is emptied.
    static constexpr std::int32_t kSaturatedCount = 1000000;
    // Widening never takes the grid beyond this many bins: a grid that would need more
    // (its width came from a record of a far narrower spread) is created afresh.
    static constexpr std::size_t kMaxBins = 1000000;

    static void GrowTieGrid(SignalRecord& record);
    static void AccumulateTie(SignalRecord& record);
    // The grid grouped to the bin-count choice of the record (25, 50, 100, 250, 500, 2000
    // or the grid as it is).
    static JitterCurve TieHistogramView(const SignalRecord& record);
    static std::int32_t TargetBins(std::int32_t choice, std::int32_t gridBins);
};

} // namespace osc::jitter
