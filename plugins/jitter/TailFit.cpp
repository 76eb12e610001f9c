#include "plugins/jitter/TailFit.h"

#include "plugins/jitter/FitPrimitives.h"
#include "plugins/jitter/MJSQAnalyzer.h"
#include "plugins/jitter/QScale.h"
#include "plugins/jitter/SignalRecord.h"
#include "plugins/jitter/TailFitBer.h"

#include <cmath>

namespace osc::jitter {

namespace {

} // namespace

std::vector<TieBin> TailFit::WorkingBins(const std::vector<TieBin>& bins, float scale)
{
    std::vector<TieBin> out;
    const std::size_t n = bins.size();
    const auto s = static_cast<double>(scale);
    if (n <= TailFit::kMaxWorkingBins) {
        for (const TieBin& b : bins) out.push_back({b.position * s, b.count});
        return out;
    }
    const auto k = static_cast<std::size_t>(std::ceil(static_cast<double>(n) / TailFit::kMaxWorkingBins));
    const std::size_t groups = n / k;
    const std::size_t centre = (k + 1) / 2;
    for (std::size_t g = 0; g < groups; ++g) {
        std::int64_t sum = 0;
        for (std::size_t i = g * k; i < g * k + k; ++i) sum += bins[i].count;
        out.push_back({bins[g * k + centre].position * s, static_cast<std::int32_t>(sum)});
    }
    return out;
}

namespace {

std::vector<double> Log10(const std::vector<double>& c)
{
    std::vector<double> out(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) out[i] = std::log10(c[i]);
    return out;
}

std::size_t FirstLargest(const std::vector<double>& v)
{
    return static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

template <typename T>
int FirstLargestIndex(const std::vector<T>& v)
{
    return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
}

std::size_t StartEntry(const std::vector<double>& logs)
{
    return static_cast<std::size_t>(std::max(0.4 * static_cast<double>(logs.size()), static_cast<double>(FirstLargest(logs))));
}

Parabola DefaultParabola(const std::vector<double>& logs, std::size_t start)
{
    const auto d = static_cast<double>(start / 10);
    return Parabola{-0.05, 0.1 * d, logs[start] - 0.05 * d * d};
}

std::vector<double> Negated(const std::vector<float>& q)
{
    std::vector<double> out(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) out[i] = -static_cast<double>(q[i]);
    return out;
}

} // namespace

DecompositionResult TailFit::TailFitDecompose(const std::vector<TieBin>& bins, float scale, float ui)
{
    const std::vector<TieBin> work = WorkingBins(bins, scale);
    const std::size_t n = work.size();
    if (n < kMinWorkingBins) return DecompositionResult::Failed(std::nanf(""));

    const double w = work[1].position - work[0].position;
    std::size_t s = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (work[i].position > 0.0) {
            s = i;
            break;
        }
    }
    std::vector<std::int64_t> left;
    for (std::size_t i = s; i > 0; --i) left.push_back(work[i - 1].count);
    std::vector<std::int64_t> right;
    for (std::size_t i = s; i < n; ++i) right.push_back(work[i].count);
    TrimTail(left);
    TrimTail(right);
    if (left.size() < kMinTail || right.size() < kMinTail) return DecompositionResult::Failed(0.0f);

    float total = 0.0f;
    for (std::int64_t c : left) total += static_cast<float>(c);
    for (std::int64_t c : right) total += static_cast<float>(c);
    std::vector<double> pl(left.size());
    std::vector<double> pr(right.size());
    for (std::size_t i = 0; i < left.size(); ++i) pl[i] = static_cast<double>(left[i]) / static_cast<double>(total);
    for (std::size_t i = 0; i < right.size(); ++i) pr[i] = static_cast<double>(right[i]) / static_cast<double>(total);
    const std::vector<double> cl = ReverseCumulativeSum(pl);
    const std::vector<double> cr = ReverseCumulativeSum(pr);
    const std::vector<double> ll = Log10(cl);
    const std::vector<double> lr = Log10(cr);

    std::size_t sl = StartEntry(ll);
    std::size_t sr = StartEntry(lr);
    Parabola leftP;
    Parabola rightP;
    if (right.size() <= sr + 2 || left.size() <= sl + 2) {
        leftP = DefaultParabola(ll, std::min(sl, ll.size() - 1));
        rightP = DefaultParabola(lr, std::min(sr, lr.size() - 1));
    } else {
        for (int t = 0;; ++t) {
            if (leftP.a < 0.0 && rightP.a < 0.0) break;
            if (t == kMaxPasses) return DecompositionResult::Failed(std::nanf(""));
            const double f = 0.9 - 0.1 * t;
            sl = static_cast<std::size_t>(static_cast<double>(ll.size()) * f);
            sr = static_cast<std::size_t>(static_cast<double>(lr.size()) * f);
            if (ll.back() > -15.0) {
                const std::size_t m = std::max(static_cast<std::size_t>(0.1 * static_cast<double>(left.size())),
                                               left.size() - sl);
                std::vector<double> x;
                std::vector<double> y;
                for (std::size_t j = left.size() - m; j < left.size(); ++j) {
                    x.push_back(std::fabs(work[s - 1 - j].position));
                    y.push_back(ll[j]);
                }
                leftP = FitParabola(x, y, static_cast<float>(m));
            }
            if (lr.back() > -15.0) {
                const std::size_t m = std::max(static_cast<std::size_t>(0.1 * static_cast<double>(right.size())),
                                               right.size() - sr);
                std::vector<double> x;
                std::vector<double> y;
                for (std::size_t j = right.size() - m; j < right.size(); ++j) {
                    x.push_back(work[s + j].position);
                    y.push_back(lr[j]);
                }
                rightP = FitParabola(x, y, static_cast<float>(m));
            }
        }
    }

    DecompositionResult r;
    const auto wf = static_cast<float>(w);
    std::vector<double> el;
    std::vector<double> er;
    r.tjAtBer = TailFitBer::TailFitTjAtBer(ll, leftP, lr, rightP, wf, el, er);
    r.bathtub = TailFitBer::BuildBathtubRow(el, er, ui, wf);
    r.tj = static_cast<float>(static_cast<double>(left.size() + right.size()) * w);
    std::vector<float> ql;
    std::vector<float> qr;
    QScale::QScaleRjDj(cl, FirstLargestIndex(left), cr, FirstLargestIndex(right), wf, r.dj, r.rj, ql, qr);
    r.qScale = TailFitBer::BuildBathtubRow(Negated(ql), Negated(qr), ui, wf);
    r.success = true;
    return r;
}

bool MJSQAnalyzer::Analyze(SignalRecord& record)
{
    Keep(TailFit::TailFitDecompose(record.tieHistogram, record.SampleRate(), record.uiSamples), record);
    return true;
}

} // namespace osc::jitter
