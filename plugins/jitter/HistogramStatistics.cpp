#include "plugins/jitter/Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

float Histogram::BinCentre(std::int32_t i) const
{
    const float lower = static_cast<float>(i) * binWidth_ + minValue_;
    return static_cast<float>(static_cast<double>(lower) + static_cast<double>(binWidth_) * 0.5);
}

float Histogram::Mean(std::int32_t first, std::int32_t n) const
{
    const auto [lo, hi] = ClipRange(first, n);
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t i = lo; i < hi; ++i) {
        const std::int32_t c = counts_[static_cast<std::size_t>(i)];
        sum += static_cast<float>(c) * BinCentre(i);
        count += c;
    }
    return sum / static_cast<float>(count);
}

float Histogram::StdDev(std::int32_t first, std::int32_t n) const
{
    const auto [lo, hi] = ClipRange(first, n);
    if (hi <= lo) return 0.0f;
    const float mean = Mean(first, n);
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t i = lo; i < hi; ++i) {
        const std::int32_t c = counts_[static_cast<std::size_t>(i)];
        const float d = BinCentre(i) - mean;
        sum += static_cast<float>(c) * d * d;
        count += c;
    }
    return std::sqrt(sum / static_cast<float>(count - 1));
}

float Histogram::Rms(std::int32_t first, std::int32_t n) const
{
    const auto [lo, hi] = ClipRange(first, n);
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t i = lo; i < hi; ++i) {
        const std::int32_t c = counts_[static_cast<std::size_t>(i)];
        const float x = BinCentre(i);
        sum += static_cast<float>(c) * x * x;
        count += c;
    }
    return std::sqrt(sum / static_cast<float>(count));
}

float Histogram::WeightedSum(std::int32_t first, std::int32_t n) const
{
    const auto [lo, hi] = ClipRange(first, n);
    float sum = 0.0f;
    for (std::int32_t i = lo; i < hi; ++i) sum += static_cast<float>(counts_[static_cast<std::size_t>(i)]) * BinCentre(i);
    return sum;
}

float Histogram::Percentile(float p, std::int32_t first, std::int32_t n) const
{
    const auto [lo, hi] = ClipRange(first, n);
    if (hi <= lo) return kNaN;
    std::int64_t total = 0;
    for (std::int32_t i = lo; i < hi; ++i) total += counts_[static_cast<std::size_t>(i)];
    const auto d = static_cast<float>(static_cast<double>(p) / 100.0 * static_cast<double>(total));

    float cumulative = 0.0f;
    for (std::int32_t g = lo; g < hi; ++g) {
        const auto h = static_cast<float>(counts_[static_cast<std::size_t>(g)]);
        cumulative += h;
        // An empty bin holds no part of the distribution to interpolate in; the 0th
        // percentile lies at the lower edge of the first occupied bin.
        if (h == 0.0f) continue;
        if (d <= cumulative) {
            const float left = static_cast<float>(g) * binWidth_ + minValue_;
            return left + (h - (cumulative - d)) * binWidth_ / h;
        }
    }

    std::int32_t a = lo;
    std::int32_t b = lo;
    bool any = false;
    for (std::int32_t i = lo; i < hi; ++i) {
        if (counts_[static_cast<std::size_t>(i)] == 0) continue;
        if (!any) a = i;
        b = i;
        any = true;
    }
    return BinCentre(a) + (BinCentre(b) - BinCentre(a)) * p / 100.0f;
}

float Histogram::CountBetween(float lo, float width) const
{
    const std::int32_t bins = BinCount();
    if (bins == 0 || !(width > 0.0f) || !(binWidth_ > 0.0f)) return 0.0f;
    // The interval is clipped to the binned span at both ends; what lies outside holds
    // no samples.
    const float spanEnd = minValue_ + static_cast<float>(bins) * binWidth_;
    const float start = std::max(lo, minValue_);
    const float end = std::min(lo + width, spanEnd);
    if (!(end > start)) return 0.0f;

    auto binOf = [&](float x) {
        const auto i = static_cast<std::int64_t>(std::floor((x - minValue_) / binWidth_));
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(i, 0, bins - 1));
    };
    const std::int32_t f = binOf(start);
    const std::int32_t y = binOf(end);
    auto count = [&](std::int32_t i) { return static_cast<float>(counts_[static_cast<std::size_t>(i)]); };
    if (y <= f) return (end - start) / binWidth_ * count(f);

    const float upperEdgeF = minValue_ + static_cast<float>(f + 1) * binWidth_;
    const float lowerEdgeY = minValue_ + static_cast<float>(y) * binWidth_;
    float sum = (upperEdgeF - start) / binWidth_ * count(f);
    for (std::int32_t i = f + 1; i < y; ++i) sum += count(i);
    sum += (end - lowerEdgeY) / binWidth_ * count(y);
    return sum;
}

float Histogram::FractionWithinSigma(std::int32_t k) const
{
    const float mean = Mean();
    const float sigma = StdDev();
    const auto kf = static_cast<float>(k);
    return CountBetween(mean - kf * sigma, 2.0f * kf * sigma) / static_cast<float>(totalCount_);
}

std::int32_t Histogram::MaxCount() const
{
    return counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
}

std::int32_t Histogram::FirstFullest(std::int32_t first, std::int32_t end) const
{
    std::int32_t k = first;
    for (std::int32_t i = first + 1; i < end; ++i) {
        if (counts_[static_cast<std::size_t>(i)] > counts_[static_cast<std::size_t>(k)]) k = i;
    }
    return k;
}

float Histogram::ModeValue() const
{
    if (counts_.empty()) return kNaN;
    return BinCentre(FirstFullest(0, BinCount()));
}

float Histogram::FirstOccupiedCentre() const
{
    for (std::int32_t i = 0; i < BinCount(); ++i) {
        if (counts_[static_cast<std::size_t>(i)] != 0) return BinCentre(i);
    }
    return BinCentre(0);
}

float Histogram::LastOccupiedCentre() const
{
    for (std::int32_t i = BinCount() - 1; i >= 0; --i) {
        if (counts_[static_cast<std::size_t>(i)] != 0) return BinCentre(i);
    }
    return BinCentre(0);
}

float Histogram::OccupiedSpan() const { return LastOccupiedCentre() - FirstOccupiedCentre(); }

float Histogram::MeanCountPerBin() const
{
    return static_cast<float>(totalCount_) / static_cast<float>(BinCount());
}

float Histogram::MeanCount(std::int32_t first, std::int32_t end) const
{
    const auto [lo, hi] = ClipRange(first, end - first);
    std::int64_t sum = 0;
    for (std::int32_t i = lo; i < hi; ++i) sum += counts_[static_cast<std::size_t>(i)];
    return static_cast<float>(sum) / static_cast<float>(end);
}

// --- two-level estimators ------------------------------------------------------------------
// The lower half is [0, h) and the upper half [h, bins) with h = ceil(bins / 2).

bool Histogram::HalfIsFlat(std::int32_t first, std::int32_t end) const
{
    if (end <= first) return true;
    std::int64_t sum = 0;
    std::int32_t largest = 0;
    for (std::int32_t i = first; i < end; ++i) {
        sum += counts_[static_cast<std::size_t>(i)];
        largest = std::max(largest, counts_[static_cast<std::size_t>(i)]);
    }
    const auto meanCount = static_cast<float>(sum / (end - first));
    return static_cast<float>(largest) < 3.0f * meanCount;
}

float Histogram::BaseMode() const
{
    if (!HasData()) return kNaN;
    const std::int32_t h = (BinCount() + 1) / 2;
    return BinCentre(FirstFullest(0, h));
}

float Histogram::TopMode() const
{
    if (!HasData()) return kNaN;
    const std::int32_t bins = BinCount();
    const std::int32_t h = (bins + 1) / 2;
    // A one-bin histogram has no upper half: its only bin is the top.
    if (h >= bins) return BinCentre(bins - 1);
    return BinCentre(FirstFullest(h, bins));
}

float Histogram::Base() const { return IsTwoLevel() ? BaseMode() : maxValue_; }
float Histogram::Top() const { return IsTwoLevel() ? TopMode() : maxValue_; }
float Histogram::Amplitude() const { return IsTwoLevel() ? Top() - Base() : 0.0f; }

float Histogram::BaseLevel() const
{
    if (!HasData()) return kNaN;
    const std::int32_t h = (BinCount() + 1) / 2;
    return BinCentre(HalfIsFlat(0, h) ? 0 : FirstFullest(0, h));
}

float Histogram::TopLevel() const
{
    if (!HasData()) return kNaN;
    const std::int32_t bins = BinCount();
    const std::int32_t h = (bins + 1) / 2;
    return BinCentre(HalfIsFlat(h, bins) ? bins - 1 : FirstFullest(h, bins));
}

float Histogram::MidLevel() const { return (TopLevel() + BaseLevel()) * 0.5f; }

} // namespace osc::jitter
