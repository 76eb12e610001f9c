#include "plugins/jitter/TieGrid.h"

#include "plugins/jitter/ValueHistogram.h"

#include <algorithm>
#include <cmath>

namespace osc::jitter {

namespace {

struct Span {
    double lo;
    double hi;
};

Span TieSpan(const SignalRecord& r)
{
    const auto [mn, mx] = std::minmax_element(r.tie.begin(), r.tie.end());
    const auto rate = static_cast<double>(r.SampleRate());
    return {*mn / rate, *mx / rate};
}

void CreateGrid(SignalRecord& r, const Span& s)
{
    r.tieHistogram.clear();
    r.tieBinWidth = static_cast<float>((s.hi - s.lo) / TieGrid::kInitialBins);
    r.tieHistogram.reserve(TieGrid::kInitialBins);
    for (std::int32_t i = 0; i < TieGrid::kInitialBins; ++i) {
        r.tieHistogram.push_back(TieBin{s.lo + static_cast<double>(static_cast<float>(i) * r.tieBinWidth), 0});
    }
}

// Bins of width w needed to move an edge at `from` past `to` (0 when it already is).
double BinsToReach(double from, double to, double w) { return from > to ? std::ceil((from - to) / w) : 0.0; }

} // namespace

void TieGrid::GrowTieGrid(SignalRecord& r)
{
    if (r.tie.empty()) return;
    const Span s = TieSpan(r);
    // A record without a usable rate (0 or NaN) has no TIE in seconds to cover.
    if (!std::isfinite(s.lo) || !std::isfinite(s.hi)) return;
    auto& grid = r.tieHistogram;
    const auto w = static_cast<double>(r.tieBinWidth);
    // A grid of zero width (made from a record of equal values) cannot be widened.
    if (grid.empty() || !(w > 0.0)) {
        CreateGrid(r, s);
        return;
    }
    const double below = BinsToReach(grid.front().position, s.lo, w);
    const double above = BinsToReach(s.hi, grid.back().position, w);
    // Room for the bins, the two margins and the rounding of the loops below.
    if (static_cast<double>(grid.size()) + (below + above) * 1.2 + 8 > static_cast<double>(kMaxBins)) {
        CreateGrid(r, s);
        return;
    }

    // Lower side: whole bins in front until the first covers lo, then a 5 % margin.
    std::vector<TieBin> front;
    double p = grid.front().position;
    while (p > s.lo) {
        p -= w;
        front.push_back(TieBin{p, 0});
    }
    if (!front.empty()) {
        const std::size_t margin = (grid.size() + front.size()) / 20;
        for (std::size_t i = 0; i < margin; ++i) {
            p -= w;
            front.push_back(TieBin{p, 0});
        }
        std::reverse(front.begin(), front.end());
        grid.insert(grid.begin(), front.begin(), front.end());
    }

    // Upper side likewise.
    const std::size_t before = grid.size();
    p = grid.back().position;
    while (p < s.hi) {
        p += w;
        grid.push_back(TieBin{p, 0});
    }
    if (grid.size() > before) {
        const std::size_t margin = grid.size() / 20;
        for (std::size_t i = 0; i < margin; ++i) {
            p += w;
            grid.push_back(TieBin{p, 0});
        }
    }
}

void TieGrid::AccumulateTie(SignalRecord& r)
{
    auto& grid = r.tieHistogram;
    for (const TieBin& b : grid) {
        if (b.count > kSaturatedCount) return;
    }
    if (r.tie.empty()) return;
    GrowTieGrid(r);

    const Span s = TieSpan(r);
    const double range = s.hi - s.lo;
    const auto w = static_cast<double>(r.tieBinWidth);
    // Equal values span no bin: nothing to count (nor without a usable rate).
    if (!(range > 0.0) || !std::isfinite(range) || !(w > 0.0)) return;
    const auto k = static_cast<std::int64_t>(std::ceil(range / w));

    std::vector<double> seconds(r.tie.size());
    const auto rate = static_cast<double>(r.SampleRate());
    for (std::size_t i = 0; i < r.tie.size(); ++i) seconds[i] = r.tie[i] / rate;
    const std::vector<double> h = ValueHistogram(seconds, false, static_cast<float>(range / static_cast<double>(k)));

    std::size_t j = 0;
    while (j < grid.size() && !(grid[j].position + w > s.lo)) ++j;
    for (std::size_t t = 0; t < h.size() && j + t < grid.size(); ++t) {
        grid[j + t].count += static_cast<std::int32_t>(h[t]);
    }
}

std::int32_t TieGrid::TargetBins(std::int32_t choice, std::int32_t gridBins)
{
    static constexpr std::int32_t kChoices[] = {25, 50, 100, 250, 500, 2000};
    if (choice >= 0 && choice < static_cast<std::int32_t>(std::size(kChoices))) return kChoices[choice];
    return gridBins;
}

JitterCurve TieGrid::TieHistogramView(const SignalRecord& r)
{
    const auto& grid = r.tieHistogram;
    const auto n = static_cast<std::int32_t>(grid.size());
    if (n == 0) return JitterCurve(std::vector<JitterCurve::Series>{{}}, "s", " ", 0.0, 0.0);

    const std::int32_t target = TargetBins(r.tieHistogramBins, n);
    const auto group = static_cast<std::int32_t>(std::ceil(static_cast<float>(n) / static_cast<float>(target)));
    JitterCurve::Series counts;
    double firstPosition = 0.0;
    double lastPosition = 0.0;
    if (n == target || group <= 1) {
        counts.reserve(grid.size());
        for (const TieBin& b : grid) counts.push_back(static_cast<float>(b.count));
        firstPosition = grid.front().position;
        lastPosition = grid.back().position;
    } else {
        const auto outputs = static_cast<std::int32_t>(std::floor(static_cast<float>(n) / static_cast<float>(group)));
        const auto centre = static_cast<std::int32_t>(std::ceil(static_cast<float>(group) * 0.5f));
        for (std::int32_t g = 0; g < outputs; ++g) {
            std::int64_t sum = 0;
            for (std::int32_t i = g * group; i < (g + 1) * group; ++i) sum += grid[static_cast<std::size_t>(i)].count;
            counts.push_back(static_cast<float>(sum));
            const auto position =
                static_cast<double>(static_cast<float>(grid[static_cast<std::size_t>(g * group + centre)].position));
            if (g == 0) firstPosition = position;
            lastPosition = position;
        }
    }
    return JitterCurve(std::vector<JitterCurve::Series>{counts}, "s", " ", lastPosition, firstPosition);
}

} // namespace osc::jitter
