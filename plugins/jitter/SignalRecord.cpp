#include "plugins/jitter/SignalRecord.h"

#include "plugins/jitter/ClockRecovery.h"
#include "plugins/jitter/TieGrid.h"
#include "plugins/jitter/TimeIntervalError.h"

#include <algorithm>

namespace osc::jitter {

void SignalRecord::SetSampleCount(std::int32_t n)
{
    const auto capacity = static_cast<std::int64_t>(BufferSize());
    sampleCount_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, capacity));
}

void SignalRecord::SetSamples(std::vector<float> values)
{
    sampleCount_ = static_cast<std::int32_t>(values.size());
    samples_ = std::make_shared<const std::vector<float>>(std::move(values));
    // New samples: the next analysis applies the interpolation factor to their rate.
    sampleRate_ = acquisitionRate_;
}

void SignalRecord::DiscardSamples()
{
    samples_ = std::make_shared<const std::vector<float>>();
    sampleCount_ = 0;
}

void SignalRecord::SetSampleRate(float rate)
{
    acquisitionRate_ = rate;
    sampleRate_ = rate;
}

void SignalRecord::ApplyInterpolation(std::int32_t factor)
{
    // A factor below 1 would make the rate zero or negative and every time in seconds
    // infinite; such a factor leaves the acquisition rate as it is.
    sampleRate_ = factor >= 1 ? acquisitionRate_ * static_cast<float>(factor) : acquisitionRate_;
}

void SignalRecord::ReleaseResults()
{
    std::vector<double>().swap(tie);
    std::vector<double>().swap(tiePerUi);
    std::vector<double>().swap(residualPerUi);
    std::vector<double>().swap(edges);
    std::vector<double>().swap(recoveredClock);
    std::vector<std::int32_t>().swap(edgeUiIndex);
}

bool SignalRecord::RecoverClockEdges() { return ClockRecovery::RecoverClockEdges(*this); }
bool SignalRecord::ComputeTieCore() { return TimeIntervalError::ComputeTieCore(*this); }
void SignalRecord::GrowTieGrid() { TieGrid::GrowTieGrid(*this); }
void SignalRecord::AccumulateTie() { TieGrid::AccumulateTie(*this); }
JitterCurve SignalRecord::TieHistogramView() const { return TieGrid::TieHistogramView(*this); }
JitterCurve SignalRecord::TrendView() const { return TimeIntervalError::TrendView(*this); }

} // namespace osc::jitter
