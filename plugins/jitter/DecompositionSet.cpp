#include "plugins/jitter/DecompositionSet.h"

namespace osc::jitter {

Histogram MakeTieHistogram(const DecompositionSet& set, const SignalRecord& record)
{
    return Histogram(set.histogramBins, std::vector<double>(record.tie));
}

Histogram MakeTieHistogramWithTotal(const DecompositionSet& set, const SignalRecord& record)
{
    Histogram h = MakeTieHistogram(set, record);
    h.SetWindowLength(h.WindowLength() + set.jitterHistogram.WindowLength());
    return h;
}

Histogram MakeTieHistogramByMode(const DecompositionSet& set, const SignalRecord& record)
{
    const SignalRecord snapshot = record;
    Histogram result;
    result = set.histogramMode == 1 ? MakeTieHistogramWithTotal(set, snapshot) : MakeTieHistogram(set, snapshot);
    return result;
}

} // namespace osc::jitter
