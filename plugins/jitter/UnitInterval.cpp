#include "plugins/jitter/UnitInterval.h"

#include <algorithm>
#include <cmath>

namespace osc::jitter {

namespace {

// Nearest integer, halves away from zero.
std::int64_t RoundNearest(double x) { return static_cast<std::int64_t>(std::round(x)); }

// The one-UI interval: the first histogram bin that is a local peak and is not exceeded
// by any bin between the last empty bin and twice its own position.
std::int64_t PeakInterval(const std::vector<std::int32_t>& hist, std::int64_t mx, std::int64_t mn)
{
    std::int64_t start = 0;
    for (std::int64_t k = 1; k < mx; ++k) {
        const std::int32_t h = hist[static_cast<std::size_t>(k)];
        if (h == 0) {
            start = k + 1;
            continue;
        }
        if (h < hist[static_cast<std::size_t>(k - 1)] || h < hist[static_cast<std::size_t>(k + 1)]) continue;
        const std::int64_t w = std::min(2 * k - start, mx);
        bool exceeded = false;
        for (std::int64_t j = start; j < w && !exceeded; ++j) exceeded = hist[static_cast<std::size_t>(j)] > h;
        if (start >= w || !exceeded) return k;
    }
    return mn;
}

} // namespace

bool UnitInterval::EstimateUnitInterval(const std::vector<double>& edges, float& ui)
{
    ui = 0.0f;
    if (edges.size() < 2) return false;
    const std::size_t m = edges.size() - 1;

    // Interval counts are 64-bit: slow signals may have tens of thousands of samples per
    // interval or more.
    std::vector<double> d(m);
    std::vector<std::int64_t> r(m);
    for (std::size_t i = 0; i < m; ++i) {
        d[i] = edges[i + 1] - edges[i];
        r[i] = static_cast<std::int64_t>(d[i] + 0.5);
    }
    const std::int64_t mx = *std::max_element(r.begin(), r.end());
    const std::int64_t mn = *std::min_element(r.begin(), r.end());
    if (mx < 0) return false;

    std::vector<std::int32_t> hist(static_cast<std::size_t>(mx) + 1, 0);
    for (std::int64_t v : r) {
        if (v > 0) ++hist[static_cast<std::size_t>(v)];
    }
    const std::int64_t p = PeakInterval(hist, mx, mn);
    // Every interval rounds to zero samples: no unit interval.
    if (p <= 0) return false;

    bool isData = static_cast<double>(mx) > 1.5 * static_cast<double>(p);
    if (static_cast<double>(mn) < 0.5 * static_cast<double>(p)) isData = false;

    float sum = 0.0f;
    std::int64_t uis = 0;
    for (std::size_t i = 0; i < m; ++i) {
        sum = static_cast<float>(static_cast<double>(sum) + d[i]);
        uis += RoundNearest(d[i] / static_cast<double>(p));
    }
    if (uis <= 0) return false;
    ui = sum / static_cast<float>(uis);
    return isData;
}

std::vector<double> UnitInterval::BuildUiGrid(const std::vector<double>& edges, float ui,
                                              std::vector<std::int32_t>& edgeUiIndex)
{
    std::vector<double> grid;
    edgeUiIndex.clear();
    if (edges.size() < 2 || !(ui > 0.0f)) return grid;
    grid.reserve(edges.size() * 2);
    const std::size_t n = edges.size();
    std::int32_t count = 0;
    std::size_t i = 0;
    while (i + 1 < n) {
        const double base = edges[i];
        std::size_t j = i + 1;
        std::int64_t uis = 0;
        for (; j < n; ++j) {
            uis = RoundNearest((edges[j] - base) / static_cast<double>(ui));
            if (uis != 0) break;
        }
        if (j >= n) break;
        const auto step = static_cast<float>((edges[j] - base) / static_cast<double>(uis));
        for (std::int64_t t = 0; t < uis; ++t) {
            grid.push_back(base + static_cast<double>(static_cast<float>(t) * step));
        }
        edgeUiIndex.push_back(count);
        count += static_cast<std::int32_t>(uis);
        i = j;
    }
    return grid;
}

} // namespace osc::jitter
