#include "plugins/jitter/ClockRecovery.h"

#include "plugins/jitter/EdgeFinder.h"
#include "plugins/jitter/SampledClock.h"
#include "plugins/jitter/UnitInterval.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace osc::jitter {

ClockRecovery::LineFit ClockRecovery::FitLine(const std::vector<std::int32_t>& x, const std::vector<double>& y,
                                              std::int64_t count)
{
    LineFit fit{std::numeric_limits<double>::infinity(), 0};
    const auto n = std::min<std::int64_t>(count, static_cast<std::int64_t>(std::min(x.size(), y.size())));
    if (n <= 0 || x.empty() || y.empty()) return fit;
    double sx = 0.0;
    for (std::int32_t v : x) sx += v;
    const double mx = sx / static_cast<double>(x.size());
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size());
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double dx = x[static_cast<std::size_t>(i)] - mx;
        sxx += dx * dx;
        sxy += dx * (y[static_cast<std::size_t>(i)] - my);
    }
    if (sxx == 0.0) return fit;
    fit.slope = sxy / sxx;
    fit.intercept = static_cast<std::int64_t>(std::trunc(my - fit.slope * mx));
    return fit;
}

std::vector<double> ClockRecovery::ConstantRateClock(const std::vector<double>& edges)
{
    std::vector<double> clock;
    if (edges.empty()) return clock;
    std::vector<std::int32_t> x(edges.size());
    std::iota(x.begin(), x.end(), 0);
    const LineFit fit = FitLine(x, edges, static_cast<std::int64_t>(edges.size()));
    clock.resize(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        clock[i] = fit.slope * static_cast<double>(i) + static_cast<double>(fit.intercept);
    }
    return clock;
}

std::vector<double> ClockRecovery::TrackingClock(const std::vector<double>& edges, float ui, float k)
{
    std::vector<double> clock(edges.size());
    if (edges.empty()) return clock;
    const float w = 1.0f / k;
    const float keep = 1.0f - w;
    clock[0] = edges[0];
    double f = 0.0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const double e = edges[i] - clock[i];
        f = static_cast<double>(w) * e + static_cast<double>(keep) * f;
        clock[i + 1] = clock[i] + (f + static_cast<double>(ui));
    }
    return clock;
}

bool ClockRecovery::RecoverClockEdges(SignalRecord& record)
{
    const float threshold = record.thresholdPercent;
    const float hysteresis = record.hysteresisPercent;
    std::vector<double> edges = EdgeFinder::FindEdges(
        record.Samples(), record.SampleCount(), EdgeInterpolation::Linear, record.topLevel, record.baseLevel,
        (threshold + hysteresis) / 100.0f, (threshold - hysteresis) / 100.0f, threshold / 100.0f);
    if (edges.size() < kMinEdges) return false;

    float ui = 0.0f;
    const bool isData = UnitInterval::EstimateUnitInterval(edges, ui);
    if (isData) {
        edges = UnitInterval::BuildUiGrid(edges, ui, record.edgeUiIndex);
        record.signalKind = 1;
    } else {
        record.signalKind = 0;
    }

    record.uiSamples = ui;
    if (record.referenceUi == 0.0f || ui == 0.0f) {
        record.referenceUi = ui;
    } else {
        const float change = std::fabs(record.referenceUi - ui) / record.referenceUi;
        if (static_cast<double>(change) < kReferenceTolerance) record.referenceUi = ui;
    }

    record.edges = std::move(edges);
    record.patternLength = kPatternLength;

    if (record.clockTracking == 0) {
        record.recoveredClock = ConstantRateClock(record.edges);
    } else if (record.trackingMethod == kTrackingSampledPll) {
        // The oscillator runs per sample; the later stages need one clock edge per entry
        // of the edge list, so its zero crossings (one per UI) become the clock edges.
        const std::vector<double> oscillator =
            SampledClock::SampledPllClock(record.Samples(), record.SampleCount(), record.SampleRate(),
                                          record.uiSamples, record.pllNaturalFrequency, record.pllDamping);
        record.recoveredClock =
            SampledClock::ClockAtEdges(SampledClock::ZeroCrossings(oscillator), record.edges, record.uiSamples);
    } else {
        record.recoveredClock = TrackingClock(record.edges, record.uiSamples, record.loopDivisor);
    }
    return true;
}

} // namespace osc::jitter
