#include "plugins/jitter/Histogram.h"

#include <algorithm>
#include <cmath>

namespace osc::jitter {

namespace {

float DeviationOf(const std::vector<std::int32_t>& counts, std::int32_t first, std::int32_t end,
                  const std::function<bool(float)>& accept, float mean)
{
    std::int32_t k = 0;
    float acc = 0.0f;
    for (std::int32_t j = first; j < end; ++j) {
        const auto c = static_cast<float>(counts[static_cast<std::size_t>(j)]);
        if (!accept(c)) continue;
        ++k;
        const double d = static_cast<double>(c - mean);
        acc = static_cast<float>(static_cast<double>(acc) + d * d);
    }
    if (k == 0) return 0.0f;
    return std::sqrt(acc / static_cast<float>(k));
}

} // namespace

std::pair<std::int32_t, std::int32_t> Histogram::ClipRange(std::int32_t first, std::int32_t n) const
{
    const std::int64_t bins = BinCount();
    const std::int64_t lo = std::clamp<std::int64_t>(first, 0, bins);
    const std::int64_t hi = std::clamp<std::int64_t>(static_cast<std::int64_t>(first) + std::max(n, 0), lo, bins);
    return {static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi)};
}

float Histogram::CountDeviation(std::int32_t first, std::int32_t n, const std::function<bool(float)>& accept,
                                float mean) const
{
    const auto [lo, hi] = ClipRange(first, n);
    return DeviationOf(counts_, lo, hi, accept, mean);
}

std::vector<Histogram::PeakRange> Histogram::FindPeaks(std::vector<std::int32_t> counts, std::int32_t first,
                                                       std::int32_t n) const
{
    std::vector<PeakRange> ranges;
    const std::int64_t size = static_cast<std::int64_t>(counts.size());
    const std::int32_t lo = static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, size));
    const std::int32_t hi =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(first) + n, lo, size));
    // An empty range has no mean to compare against.
    if (n <= 0 || hi <= lo) return ranges;

    float sum = 0.0f;
    for (std::int32_t j = lo; j < hi; ++j) sum += static_cast<float>(counts[static_cast<std::size_t>(j)]);
    const float m = sum / static_cast<float>(n);
    const float sigma = DeviationOf(counts, lo, hi, [](float) { return true; }, m);
    const auto threshold = static_cast<float>(2.0 * static_cast<double>(sigma) + static_cast<double>(m));

    const std::int32_t gap = std::max<std::int32_t>(2, static_cast<std::int32_t>(size / 4 / 25));
    std::int32_t previous = -1;
    for (std::int32_t j = lo; j < hi; ++j) {
        if (static_cast<float>(counts[static_cast<std::size_t>(j)]) < threshold) continue;
        if (previous < 0 || j - previous > gap) {
            ranges.emplace_back(j, j);
        } else {
            ranges.back().second = j;
        }
        previous = j;
    }
    if (ranges.size() >= 2) return ranges;

    // No distinct peaks: report the outer edges of the occupied part.
    ranges.clear();
    const double half = static_cast<double>(m) / 2.0;
    std::int32_t left = lo;
    std::int32_t right = hi - 1;
    for (std::int32_t j = lo; j < hi; ++j) {
        if (static_cast<double>(counts[static_cast<std::size_t>(j)]) >= half) {
            left = j;
            break;
        }
    }
    for (std::int32_t j = hi - 1; j >= lo; --j) {
        if (static_cast<double>(counts[static_cast<std::size_t>(j)]) >= half) {
            right = j;
            break;
        }
    }
    ranges.emplace_back(left, left);
    ranges.emplace_back(right, right);
    return ranges;
}

Histogram::PeakRange Histogram::LevelCrossings(std::int32_t percent, std::int32_t first, std::int32_t n,
                                               float& level) const
{
    const auto [lo, e] = ClipRange(first, n);
    if (e <= lo) {
        level = 0.0f;
        return {lo, lo};
    }
    std::int32_t peak = lo;
    std::int32_t best = 0;
    for (std::int32_t j = lo; j < e; ++j) {
        if (counts_[static_cast<std::size_t>(j)] > best) {
            best = counts_[static_cast<std::size_t>(j)];
            peak = j;
        }
    }
    level = static_cast<float>(static_cast<double>(best) * (percent / 100.0));

    std::int32_t right = e - 1;
    for (std::int32_t j = peak; j < e; ++j) {
        if (level >= static_cast<float>(counts_[static_cast<std::size_t>(j)])) {
            right = j;
            break;
        }
    }
    std::int32_t left = lo;
    for (std::int32_t j = lo; j <= peak; ++j) {
        if (static_cast<float>(counts_[static_cast<std::size_t>(j)]) <= level) {
            left = j;
            break;
        }
    }
    return {left, right};
}

Histogram::Crossing Histogram::CrossingWidth(std::int32_t left, std::int32_t widthBins, float level) const
{
    Crossing out;
    const std::int32_t bins = BinCount();
    const std::int32_t right = left + widthBins - 1;
    if (left < 0 || right >= bins || right < left) return out;

    // Outside the histogram there are no samples: a neighbour beyond either end counts 0.
    auto count = [&](std::int32_t i) {
        return (i < 0 || i >= bins) ? 0 : counts_[static_cast<std::size_t>(i)];
    };
    auto centre = [&](std::int32_t i) { return minValue_ + static_cast<float>(i) * binWidth_ + binWidth_ / 2.0f; };

    out.left = centre(left) + (level - static_cast<float>(count(left))) * binWidth_
                                  / static_cast<float>(count(left + 1) - count(left));
    out.rightSlope = binWidth_ / static_cast<float>(count(right - 1) - count(right));
    out.right = centre(right) - (level - static_cast<float>(count(right))) * binWidth_
                                    / static_cast<float>(count(right - 1) - count(right));
    out.width = out.right - out.left;
    return out;
}

float Histogram::DominantPeakWidth() const
{
    float best = 0.0f;
    float result = 0.0f;
    for (const auto& [a, b] : peaks_) {
        float level = 0.0f;
        const auto [l, r] = LevelCrossings(50, a, b - a + 1, level);
        std::int64_t area = 0;
        for (std::int32_t j = l + 1; j < r; ++j) area += counts_[static_cast<std::size_t>(j)];
        const float width = CrossingWidth(l, r - l + 1, level).width;
        const float weighted = static_cast<float>(area) * binWidth_;
        if (weighted > best) {
            result = width;
            best = weighted;
        }
    }
    return result;
}

} // namespace osc::jitter
