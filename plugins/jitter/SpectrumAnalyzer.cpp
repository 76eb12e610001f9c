#include "plugins/jitter/SpectrumAnalyzer.h"

#include "plugins/jitter/RadixFft.h"
#include "plugins/jitter/SignalRecord.h"
#include "plugins/jitter/SpectrumEstimate.h"
#include "plugins/jitter/WindowFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

JitterComponents SpectrumAnalyzer::GetComponents() const
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return JitterComponents(nan, pj_, rj_, nan, nan);
}

std::vector<double> SpectrumAnalyzer::AnalyzeTieSpectrum(std::vector<double>& a, std::vector<double>& b, float& pj,
                                                         float& rj, float f)
{
    const std::size_t n = b.size();
    std::size_t big = 2;
    while (big <= n) big *= 2;
    if (n < kMinValues) {
        pj = 0.0f;
        rj = 0.0f;
        return {0.0};
    }
    if (a.size() < big) a.resize(big, 0.0);
    b.resize(big, 0.0);
    const auto length = static_cast<int>(big);

    const std::vector<double> first(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(big));
    std::vector<double> display = EstimateSpectrum(first, WindowRectangular, FormAmplitude, length, 0, 0, 0.01f);

    ComplexList x(big);
    for (std::size_t i = 0; i < big; ++i) x[i] = {b[i], 0.0};
    const ComplexList y = ForwardFft(x);

    std::vector<float> m(big);
    for (std::size_t k = 0; k < big; ++k) {
        const auto re = static_cast<float>(y[k].real());
        const auto im = static_cast<float>(y[k].imag());
        m[k] = std::sqrt(re * re + im * im) / static_cast<float>(big);
    }
    const auto [mnIt, mxIt] = std::minmax_element(m.begin(), m.end());
    const float threshold = (*mnIt + *mxIt) * f;

    ComplexList lines(big, {0.0, 0.0});
    ComplexList rest(big, {0.0, 0.0});
    for (std::size_t k = 0; k < big; ++k) (m[k] > threshold ? lines : rest)[k] = y[k];
    const ComplexList p = InverseFft(lines);
    const ComplexList r = InverseFft(rest);

    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    float sum = 0.0f;
    for (std::size_t i = 0; i < big; ++i) {
        const double pv = 0.5 * p[i].real();
        lo = std::min(lo, pv);
        hi = std::max(hi, pv);
        const double rv = 0.5 * r[i].real();
        sum = static_cast<float>(static_cast<double>(sum) + rv * rv);
    }
    pj = static_cast<float>(hi - lo);
    rj = std::sqrt(sum / static_cast<float>(big));
    return display;
}

std::vector<double> SpectrumAnalyzer::Analyze(SignalRecord& record)
{
    std::vector<double> a = record.tiePerUi;
    std::vector<double> b = record.residualPerUi;
    const float f = record.pjThresholdPercent / 100.0f;
    float pj = 0.0f;
    float rj = 0.0f;
    std::vector<double> spectrum = AnalyzeTieSpectrum(a, b, pj, rj, f);
    for (double& v : spectrum) v = 20.0 * std::log10(v);
    pj_ = pj;
    rj_ = rj;
    record.jitterResult.SetPj(pj);
    record.jitterResult.SetRj(rj);
    return spectrum;
}

JitterCurve SpectrumAnalyzer::SpectrumView(SignalRecord& record)
{
    const std::vector<double> s = Analyze(record);
    const auto columns = static_cast<std::uint32_t>(s.size());
    const float pointHz = record.SampleRate() * 0.5f / record.uiSamples / static_cast<float>(s.size());
    return JitterCurve(ReshapeRows(s, 1, columns), "Hz", "s", static_cast<double>(pointHz), 0.0);
}

} // namespace osc::jitter
