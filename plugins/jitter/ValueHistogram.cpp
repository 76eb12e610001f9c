#include "plugins/jitter/ValueHistogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace osc::jitter {

std::vector<double> DropNaN(const std::vector<double>& values)
{
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values) {
        if (!std::isnan(v)) out.push_back(v);
    }
    return out;
}

std::vector<double> ValueHistogram(const std::vector<double>& values, bool smooth, float width)
{
    const std::vector<double> v = DropNaN(values);
    if (v.empty()) return {0.0};
    const auto [mnIt, mxIt] = std::minmax_element(v.begin(), v.end());
    const double lo = *mnIt;
    const double hi = *mxIt;
    const double w = static_cast<double>(width);
    if (hi == lo || !(w > 0.0) || hi - lo < w) return std::vector<double>(values.size(), 0.0);

    const auto k = static_cast<std::int64_t>(std::ceil((hi - lo) / w));
    std::vector<double> bins(static_cast<std::size_t>(k), 0.0);
    for (double x : v) {
        const auto i = static_cast<std::int64_t>(std::floor((x - lo) / w));
        if (i >= 0 && i < k) bins[static_cast<std::size_t>(i)] += 1.0;
    }
    if (!smooth) return bins;
    return SmoothCounts(bins, static_cast<int>(k / 4 / 25));
}

std::vector<double> SmoothCounts(const std::vector<double>& v, int halfWidth)
{
    const auto n = static_cast<std::int64_t>(v.size());
    if (n == 0) return {};
    const std::int64_t k = std::clamp<std::int64_t>(halfWidth, 0, n / 2);
    if (k == 0) return v;

    // y[i] averages v[i - h .. i + h] with h = min(i, n - 1 - i, k): the full window of
    // 2k + 1 values in the middle, shrinking towards both ends so it stays centred.
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (std::size_t i = 0; i < v.size(); ++i) prefix[i + 1] = prefix[i] + v[i];
    std::vector<double> y(v.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t h = std::min({i, n - 1 - i, k});
        const double sum = prefix[static_cast<std::size_t>(i + h + 1)] - prefix[static_cast<std::size_t>(i - h)];
        y[static_cast<std::size_t>(i)] = sum / static_cast<double>(2 * h + 1);
    }
    return y;
}

} // namespace osc::jitter
