#include "plugins/jitter/Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

std::size_t NonNegative(std::int32_t v) { return v < 0 ? 0 : static_cast<std::size_t>(v); }

// The window [start', start' + count') of a list of size values, cut to the data and to
// the sample cap.
std::pair<std::size_t, std::size_t> Window(std::size_t size, std::int32_t start, std::int32_t count)
{
    const std::size_t s = std::min(NonNegative(start), size);
    std::size_t c = std::min(NonNegative(count), Histogram::kMaxSamples);
    if (s + c > size) c = size - s;
    return {s, c};
}

} // namespace

void Histogram::Init(std::int32_t bins)
{
    counts_.assign(NonNegative(bins), 0);
}

void Histogram::StoreWindow(const float* data, std::size_t n)
{
    samples_.assign(data, data + n);
    windowLength_ = static_cast<std::int32_t>(n);
    if (n != 0) Rebuild(true);
}

Histogram::Histogram(std::int32_t bins, const std::vector<float>& data, std::int32_t start, std::int32_t count)
{
    Init(bins);
    const auto [s, c] = Window(data.size(), start, count);
    StoreWindow(data.data() + s, c);
}

Histogram::Histogram(std::int32_t bins, const std::vector<float>& data)
{
    Init(bins);
    StoreWindow(data.data(), std::min(data.size(), kMaxSamples));
}

Histogram::Histogram(std::int32_t bins, const std::vector<double>& data)
{
    Init(bins);
    const std::size_t n = std::min(data.size(), kMaxSamples);
    std::vector<float> narrowed(n);
    for (std::size_t i = 0; i < n; ++i) narrowed[i] = static_cast<float>(data[i]);
    StoreWindow(narrowed.data(), n);
}

Histogram::Histogram(std::int32_t bins, const float* data, std::int32_t n)
{
    Init(bins);
    const std::size_t count = data ? std::min(NonNegative(n), kMaxSamples) : 0;
    StoreWindow(data, count);
}

Histogram::Histogram(std::int32_t bins, const std::array<float, 8>& data, std::int32_t start, std::int32_t count)
{
    Init(bins);
    const auto [s, c] = Window(data.size(), start, count);
    StoreWindow(data.data() + s, c);
}

Histogram::Histogram(std::int32_t bins, const std::array<float, 8>& data) : Histogram(bins, data, 0, 8) {}

void Histogram::TrimToNewest()
{
    if (samples_.size() > kMaxSamples) {
        samples_.erase(samples_.begin(), samples_.end() - static_cast<std::ptrdiff_t>(kMaxSamples));
    }
}

void Histogram::AddSample(float value)
{
    samples_.push_back(value);
    TrimToNewest();
    Rebuild(samples_.size() != static_cast<std::size_t>(windowLength_));
}

void Histogram::AddSamples(const std::vector<float>& values)
{
    samples_.insert(samples_.end(), values.begin(), values.end());
    TrimToNewest();
    Rebuild(samples_.size() != static_cast<std::size_t>(windowLength_));
}

void Histogram::AssignCounts(const std::vector<std::int32_t>& counts)
{
    const std::size_t bins = counts_.size();
    std::fill(counts_.begin(), counts_.end(), 0);
    std::copy_n(counts.begin(), std::min(bins, counts.size()), counts_.begin());
    std::int64_t total = 0;
    for (std::int32_t c : counts_) total += c;
    totalCount_ = static_cast<std::int32_t>(total);
    peaks_ = FindPeaks(counts_, 0, BinCount());
}

void Histogram::Rebuild(bool restart)
{
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    std::size_t valid = 0;
    for (float x : samples_) {
        if (std::isnan(x)) continue;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        ++valid;
    }
    if (valid == 0) return;
    maxValue_ = hi;
    minValue_ = lo;

    const std::int32_t bins = BinCount();
    if (bins == 0) {
        // Nothing to bin into: the range is known, every count figure is empty.
        binWidth_ = 0.0f;
        totalCount_ = 0;
        peaks_.clear();
        twoLevelFraction_ = 0.0f;
        return;
    }

    float w = (maxValue_ - minValue_) / static_cast<float>(bins);
    if (static_cast<double>(w) < 1e-14) w = 1e-14f;
    binWidth_ = w;

    std::fill(counts_.begin(), counts_.end(), 0);
    for (float x : samples_) {
        if (std::isnan(x)) continue;
        auto i = static_cast<std::int64_t>(std::floor((x - minValue_) / w));
        if (i >= bins) --i;
        // A quotient rounded past either end still belongs to the end bins.
        i = std::clamp<std::int64_t>(i, 0, bins - 1);
        ++counts_[static_cast<std::size_t>(i)];
    }

    average_.Average(counts_, restart, kAverageDepth);

    std::int64_t total = 0;
    for (std::int32_t c : counts_) total += c;
    totalCount_ = static_cast<std::int32_t>(total);

    peaks_ = FindPeaks(counts_, 0, bins);

    const std::int32_t h = bins / 2;
    std::int32_t t = counts_[0];
    for (std::int32_t i = 1; i < h; ++i) t = std::max(t, counts_[static_cast<std::size_t>(i)]);
    std::int32_t u = 0;
    for (std::int32_t i = h; i < bins; ++i) u = std::max(u, counts_[static_cast<std::size_t>(i)]);
    twoLevelFraction_ = static_cast<float>(t + u) / static_cast<float>(valid);
}

} // namespace osc::jitter
