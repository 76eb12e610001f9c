#include "plugins/jitter/NQScale.h"

#include "plugins/jitter/FitPrimitives.h"
#include "plugins/jitter/NQScaleAnalyzer.h"
#include "plugins/jitter/SignalRecord.h"
#include "plugins/jitter/TailFit.h"
#include "plugins/jitter/TailFitBer.h"
#include "plugins/jitter/ValueHistogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

// The logarithmic tail curve of one side (centre outward): base-10 logarithm of the
// probability of lying at that entry or further out.
std::vector<float> TailCurve(const std::vector<float>& perBin)
{
    std::vector<double> p(perBin.begin(), perBin.end());
    const std::vector<double> c = ReverseCumulativeSum(p);
    std::vector<float> out(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) out[i] = static_cast<float>(std::log10(c[i]));
    return out;
}

// Fits the outer part of a curve for pass t, entry j at distance (j + 1) * w.
ParabolaF FitOuter(const std::vector<float>& curve, int t, float w)
{
    const std::size_t length = curve.size();
    const auto start = static_cast<std::size_t>(static_cast<double>(length) * (0.9 - 0.1 * t));
    const std::size_t m = std::max(static_cast<std::size_t>(0.1 * static_cast<double>(length)), length - start);
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t j = length - m; j < length; ++j) {
        x.push_back(static_cast<double>(static_cast<float>(j + 1) * w));
        y.push_back(curve[j]);
    }
    const Parabola p = FitParabola(x, y, static_cast<float>(m));
    return ParabolaF{static_cast<float>(p.a), static_cast<float>(p.b), static_cast<float>(p.c)};
}

std::vector<float> Extended(const std::vector<float>& curve, const ParabolaF& p, float w)
{
    const std::vector<double> d(curve.begin(), curve.end());
    const std::vector<double> e =
        TailFitBer::ExtendTailCurve(d, static_cast<int>(d.size()), Parabola{p.a, p.b, p.c}, w);
    return std::vector<float>(e.begin(), e.end());
}

} // namespace

std::array<float, 17> NQScale::ParabolaWidths(const ParabolaF& p)
{
    std::array<float, 17> out{};
    for (int k = 1; k <= 16; ++k) {
        out[static_cast<std::size_t>(k)] =
            std::fabs(std::sqrt(p.b * p.b - 4.0f * p.a * (p.c + static_cast<float>(k))) / p.a);
    }
    return out;
}

void NQScale::NQScaleWidths(const std::vector<double>& tie, const ParabolaF& lp, const std::vector<float>& leftCurve,
                            const ParabolaF& rp, const std::vector<float>& rightCurve,
                            const std::vector<float>& le, const std::vector<float>& re, float w, float& peakToPeak,
                            float& tjAt1e12)
{
    const float minLeft = leftCurve.empty() ? 0.0f : *std::min_element(leftCurve.begin(), leftCurve.end());
    const float minRight = rightCurve.empty() ? 0.0f : *std::min_element(rightCurve.begin(), rightCurve.end());
    const float t = std::trunc(std::min(minLeft - 0.5f, minRight));
    std::array<float, 17> table{};
    std::size_t jl = 0;
    std::size_t jr = 0;
    for (int k = 1; k <= 16; ++k) {
        const auto u = static_cast<float>(-k);
        const float discL = lp.b * lp.b - 4.0f * lp.a * (lp.c - u);
        if (u > t || discL <= 0.0f) {
            while (jr < re.size() && !(re[jr] < u)) ++jr;
            while (jl < le.size() && !(le[jl] < u)) ++jl;
            table[static_cast<std::size_t>(k)] = static_cast<float>(jr) * w + static_cast<float>(jl) * w;
        } else {
            const float xl = (-lp.b - std::sqrt(discL)) / (2.0f * lp.a);
            const float xr = (-rp.b - std::sqrt(rp.b * rp.b - 4.0f * rp.a * (rp.c - u))) / (2.0f * rp.a);
            table[static_cast<std::size_t>(k)] = xl + xr;
        }
    }
    const auto [mn, mx] = std::minmax_element(tie.begin(), tie.end());
    peakToPeak = tie.empty() ? 0.0f : static_cast<float>(*mx - *mn);
    tjAt1e12 = table[12];
}

DecompositionResult NQScale::NQScaleDecompose(const std::vector<double>& tie, float b)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An empty list has no spread to decompose.
    if (tie.empty() || !(b > 0.0f)) return DecompositionResult::Failed(nan);
    const auto [mnIt, mxIt] = std::minmax_element(tie.begin(), tie.end());
    const double bd = static_cast<double>(b);
    if (std::fabs(*mxIt / bd) < kMinSpreadBins || std::fabs(*mnIt / bd) < kMinSpreadBins) {
        return DecompositionResult::Failed(nan);
    }

    std::vector<double> negative(tie.size());
    std::vector<double> positive(tie.size());
    float nonNegative = 0.0f;
    float negativeCount = 0.0f;
    for (std::size_t i = 0; i < tie.size(); ++i) {
        negative[i] = tie[i] < 0.0 ? -tie[i] : 0.0;
        positive[i] = tie[i] >= 0.0 ? tie[i] : 0.0;
        (tie[i] >= 0.0 ? nonNegative : negativeCount) += 1.0f;
    }
    std::vector<double> hn = ValueHistogram(negative, false, b);
    std::vector<double> hp = ValueHistogram(positive, false, b);
    if (!hn.empty()) hn[0] -= static_cast<double>(nonNegative);
    if (!hp.empty()) hp[0] -= static_cast<double>(negativeCount);
    TailFit::TrimTail(hn);
    TailFit::TrimTail(hp);
    if (hn.size() < kMinBins || hp.size() < kMinBins) return DecompositionResult::Failed(0.0f);

    float total = 0.0f;
    for (double v : hn) total += static_cast<float>(v);
    for (double v : hp) total += static_cast<float>(v);
    std::vector<float> fn(hn.size());
    std::vector<float> fp(hp.size());
    for (std::size_t j = 0; j < hn.size(); ++j) fn[j] = static_cast<float>(hn[j]) / total;
    for (std::size_t j = 0; j < hp.size(); ++j) fp[j] = static_cast<float>(hp[j]) / total;
    const std::vector<float> leftCurve = TailCurve(fn);
    const std::vector<float> rightCurve = TailCurve(fp);

    ParabolaF leftP;
    ParabolaF rightP;
    for (int t = 0;; ++t) {
        if (leftP.a < 0.0f && rightP.a < 0.0f) break;
        if (t == kMaxPasses) return DecompositionResult::Failed(nan);
        if (leftCurve.back() > -15.0f) leftP = FitOuter(leftCurve, t, b);
        if (rightCurve.back() > -15.0f) rightP = FitOuter(rightCurve, t, b);
    }

    DecompositionResult r;
    float peakToPeak = 0.0f;
    float tjAt1e12 = 0.0f;
    NQScaleWidths(tie, leftP, leftCurve, rightP, rightCurve, Extended(leftCurve, leftP, b),
                  Extended(rightCurve, rightP, b), b, peakToPeak, tjAt1e12);
    r.tj = peakToPeak;
    r.dj = 0.0f;
    r.rj = 0.0f;
    r.tjAtBer = tjAt1e12;
    r.success = true;
    return r;
}

bool NQScaleAnalyzer::Analyze(SignalRecord& record)
{
    Keep(NQScale::NQScaleDecompose(record.tie, record.histResolution), record);
    return true;
}

} // namespace osc::jitter
