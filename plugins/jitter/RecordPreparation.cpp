#include "plugins/jitter/RecordPreparation.h"

#include "plugins/jitter/Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

void RecordPreparation::DiscardShortRecord(SignalRecord& record)
{
    record.DiscardSamples();
    record.ReleaseResults();
    record.tieHistogram.clear();
}

void RecordPreparation::Prepare(SignalRecord& record, JitterSettings& settings)
{
    if (settings.SettingsChanged()) {
        record.tieHistogram.clear();
        settings.SetSettingsChanged(false);
    }
    if (!record.HasSampleBuffer()) return;

    const std::int32_t n = record.SampleCount();
    if (n < kMinSamples) {
        if (n > 0) DiscardShortRecord(record);
        return;
    }
    if (n > kMaxSamples) {
        record.SetSampleCount(kMaxSamples);
        FindSignalLevels(record, settings);
        return;
    }

    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    const float* s = record.Samples();
    for (std::int32_t i = 0; i < n; ++i) {
        // NaN readings say nothing about the signal's span.
        if (std::isnan(s[i])) continue;
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
    }
    if (!(hi - lo >= kMinSpan)) {
        record.tieHistogram.clear();
        return;
    }
    FindSignalLevels(record, settings);
}

void RecordPreparation::FindSignalLevels(SignalRecord& record, const JitterSettings& settings)
{
    const auto bins = std::max<std::int32_t>(1, static_cast<std::int32_t>(1.0f / settings.HistResolution()));
    {
        const Histogram amplitude(bins, record.Samples(), record.SampleCount());
        record.topLevel = amplitude.Top();
        record.baseLevel = amplitude.Base();
    }

    record.hysteresisPercent = settings.HysteresisPercent();
    record.histResolution = settings.HistResolution();
    record.clockTracking = settings.ClockTracking();
    record.pllNaturalFrequency = settings.PllNaturalFrequency();
    record.loopBandwidth = settings.LoopBandwidth();
    record.loopDivisor = settings.LoopDivisor();
    record.pllDamping = settings.PllDamping();
    record.pjThresholdPercent = settings.PjThresholdPercent();
    record.thresholdPercent = settings.ThresholdPercent();
    record.highPercent = settings.HighPercent();
    record.lowPercent = settings.LowPercent();
    record.tieHistogramBins = settings.TieHistogramBins();
    record.interpolation = settings.Interpolation();
    record.ApplyInterpolation(record.interpolation);
}

} // namespace osc::jitter
