#include "plugins/jitter/TimeIntervalError.h"

#include "plugins/jitter/SpectrumEstimate.h"
#include "plugins/jitter/TieGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

// DDJ, DCD and ISI of the averaged TIE of one pattern period's real edges, in edge order.
void PatternFigures(const std::vector<float>& s, float& ddj, float& dcd, float& isi)
{
    ddj = dcd = isi = 0.0f;
    if (s.empty()) return;
    const auto [mn, mx] = std::minmax_element(s.begin(), s.end());
    ddj = *mx - *mn;
    std::vector<float> even;
    std::vector<float> odd;
    for (std::size_t i = 0; i < s.size(); ++i) (i % 2 ? odd : even).push_back(s[i]);
    if (even.empty() || odd.empty()) return;
    auto mean = [](const std::vector<float>& v) {
        float sum = 0.0f;
        for (float x : v) sum += x;
        return sum / static_cast<float>(v.size());
    };
    auto range = [](const std::vector<float>& v) {
        const auto [a, b] = std::minmax_element(v.begin(), v.end());
        return *b - *a;
    };
    dcd = mean(even) - mean(odd);
    isi = std::max(range(even), range(odd));
}

// Pattern average over the n whole periods of a list (zeros when there is none).
template <typename T>
std::vector<float> PatternAverage(const std::vector<T>& x, std::size_t period)
{
    std::vector<float> avg(period, 0.0f);
    const std::size_t n = x.size() / period;
    if (n == 0) return avg;
    for (std::size_t i = 0; i < period; ++i) {
        float sum = 0.0f;
        for (std::size_t r = 0; r < n; ++r) sum += static_cast<float>(x[i + r * period]);
        avg[i] = sum / static_cast<float>(n);
    }
    return avg;
}

} // namespace

std::vector<double> TimeIntervalError::TieDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::vector<double> d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = a[i] - b[i];
    return d;
}

void TimeIntervalError::RemoveMean(std::vector<double>& values)
{
    if (values.empty()) return;
    float sum = 0.0f;
    for (double v : values) sum = static_cast<float>(static_cast<double>(sum) + v);
    const float mean = sum / static_cast<float>(values.size());
    for (double& v : values) v -= static_cast<double>(mean);
}

std::vector<double> TimeIntervalError::InterpolateBetweenEdges(const std::vector<double>& v,
                                                               const std::vector<std::int32_t>& idx)
{
    std::vector<double> out(v.size(), 0.0);
    const auto m = static_cast<std::int64_t>(v.size());
    for (std::size_t p = 0; p + 1 < idx.size(); ++p) {
        const std::int64_t a = idx[p];
        const std::int64_t b = idx[p + 1];
        if (!(a < b) || a < 0 || b >= m) continue;
        const auto span = static_cast<double>(b - a);
        for (std::int64_t k = 0; k < b - a; ++k) {
            out[static_cast<std::size_t>(a + k)] = (static_cast<double>(b - a - k) * v[static_cast<std::size_t>(a)]) / span
                                                   + (static_cast<double>(k) * v[static_cast<std::size_t>(b)]) / span;
        }
    }
    if (!v.empty()) out.back() = v.back();
    return out;
}

PatternSplit TimeIntervalError::SplitPatternJitter(const std::vector<double>& x, std::int32_t period,
                                                   const std::vector<std::int32_t>& idx)
{
    PatternSplit out;
    const std::size_t m = x.size();
    const std::size_t p = period > 0 ? static_cast<std::size_t>(period) : 0;
    std::vector<double> residual = x;
    // Without one whole period there is no pattern part: the residual is the TIE itself.
    if (p > 0 && m / p > 0) {
        const std::vector<float> avg = PatternAverage(x, p);
        std::vector<float> s;
        const std::size_t walk = std::min(p, idx.size());
        for (std::size_t i = 0; i < walk; ++i) {
            if (idx[i] >= 0 && static_cast<std::size_t>(idx[i]) < p) s.push_back(avg[static_cast<std::size_t>(idx[i])]);
        }
        PatternFigures(s, out.ddj, out.dcd, out.isi);
        for (std::size_t i = 0; i < m; ++i) residual[i] = x[i] - static_cast<double>(avg[i % p]);
    }
    out.perUi = InterpolateBetweenEdges(x, idx);
    out.residual = InterpolateBetweenEdges(residual, idx);
    for (std::int32_t e : idx) {
        if (e >= 0 && static_cast<std::size_t>(e) < m) out.atEdges.push_back(x[static_cast<std::size_t>(e)]);
    }
    return out;
}

std::vector<std::int32_t> TimeIntervalError::KeepAtIndices(const std::vector<std::int32_t>& values,
                                                           const std::vector<std::int32_t>& positions)
{
    std::vector<std::int32_t> out(values.size(), 0);
    for (std::int32_t p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < values.size()) {
            out[static_cast<std::size_t>(p)] = values[static_cast<std::size_t>(p)];
        }
    }
    return out;
}

std::vector<float> TimeIntervalError::TieAtEdges(const std::vector<double>& a, const std::vector<double>& b,
                                                 const std::vector<std::int32_t>& positions)
{
    const std::vector<double> d = TieDifference(a, b);
    std::vector<float> out;
    out.reserve(positions.size());
    for (std::int32_t p : positions) {
        const bool inside = p >= 0 && static_cast<std::size_t>(p) < d.size();
        out.push_back(inside ? static_cast<float>(d[static_cast<std::size_t>(p)])
                             : std::numeric_limits<float>::quiet_NaN());
    }
    return out;
}

bool TimeIntervalError::ComputeTieCore(SignalRecord& r)
{
    const std::vector<double> raw = TieDifference(r.edges, r.recoveredClock);
    if (raw.empty()) return false;
    const auto [mnIt, mxIt] = std::minmax_element(raw.begin(), raw.end());
    const double peak = *mxIt - *mnIt;
    if (peak > static_cast<double>(r.uiSamples)) return false;

    std::vector<double> main;
    std::vector<double> perUi;
    std::vector<double> residual;
    if (r.signalKind == 1) {
        PatternSplit split = SplitPatternJitter(raw, r.patternLength, r.edgeUiIndex);
        r.ddjSamples = split.ddj;
        r.isiSamples = split.isi;
        r.dcdSamples = split.dcd;
        main = std::move(split.atEdges);
        perUi = std::move(split.perUi);
        residual = std::move(split.residual);
    } else {
        main = raw;
        perUi = raw;
        residual = raw;
    }
    r.tiePeakSamples = static_cast<float>(peak);
    for (double& v : main) v = static_cast<double>(static_cast<float>(v));
    if (main.empty()) return false;
    RemoveMean(main);
    r.tie = std::move(main);
    r.tiePerUi = std::move(perUi);
    r.residualPerUi = std::move(residual);
    TieGrid::AccumulateTie(r);
    return true;
}

JitterCurve TimeIntervalError::TrendView(const SignalRecord& r)
{
    // Plotted in seconds, like the TIE histogram.
    const auto rate = static_cast<double>(r.SampleRate());
    std::vector<double> values(r.tiePerUi.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<double>(static_cast<float>(static_cast<double>(static_cast<float>(r.tiePerUi[i])) / rate));
    }
    const auto columns = static_cast<std::uint32_t>(values.size());
    return JitterCurve(ReshapeRows(values, 1, columns), "s", "s", (1.0 / rate) * static_cast<double>(r.uiSamples),
                       5000.0);
}

std::vector<float> TimeIntervalError::SplitPatternJitterFloat(const std::vector<float>& tie, std::int32_t halfPattern,
                                                              const std::vector<std::int32_t>& edges, float& ddj,
                                                              float& dcd, float& isi)
{
    ddj = dcd = isi = 0.0f;
    std::vector<float> out;
    if (halfPattern < 1 || halfPattern >= (1 << 30)) return out;
    const std::size_t p = 2 * static_cast<std::size_t>(halfPattern);
    const std::size_t m = tie.size();
    // Without one whole period there is no pattern part: figures 0, residual = TIE.
    const std::vector<float> avg = PatternAverage(tie, p);
    if (m / p > 0) {
        std::vector<float> s;
        for (std::int32_t e : edges) {
            if (e >= 0 && static_cast<std::size_t>(e) < p) s.push_back(avg[static_cast<std::size_t>(e)]);
        }
        PatternFigures(s, ddj, dcd, isi);
    }
    for (std::int32_t e : edges) {
        if (e >= 0 && static_cast<std::size_t>(e) < m) {
            const auto i = static_cast<std::size_t>(e);
            out.push_back(tie[i] - avg[i % p]);
        }
    }
    return out;
}

} // namespace osc::jitter
