#include "plugins/jitter/EyeMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

// One-sided spread of a level from the bins on its outer side, walking outward from the
// level's neighbour. The sums stop once the square sum passes 2^127.
float OneSidedSpread(const std::vector<std::int32_t>& h, std::int32_t level, std::int32_t from, std::int32_t to,
                     std::int32_t step)
{
    float s = 0.0f;
    float t = 0.0f;
    for (std::int32_t k = from; step > 0 ? k <= to : k >= to; k += step) {
        const auto d = static_cast<float>(k - level);
        s += d * d * static_cast<float>(h[static_cast<std::size_t>(k)]);
        t += static_cast<float>(h[static_cast<std::size_t>(k)]);
        if (s > 1.7014117e38f) break;
    }
    return std::sqrt(s / (t - 1.0f));
}

} // namespace

EyeLevels EyeMeasure::MeasureEyeLevels(const std::vector<std::int32_t>& h)
{
    EyeLevels out;
    const auto n = static_cast<std::int32_t>(h.size());
    if (n == 0) return out;
    std::int32_t first = 0;
    while (first < n && h[static_cast<std::size_t>(first)] <= 0) ++first;
    if (first == n) first = 0;
    std::int32_t last = 0;
    for (std::int32_t k = n - 1; k >= 1; --k) {
        if (h[static_cast<std::size_t>(k)] > 0) {
            last = k;
            break;
        }
    }
    const float mid = static_cast<float>(first + last) / 2.0f;

    std::int32_t best0 = 0;
    std::int32_t best1 = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const std::int32_t c = h[static_cast<std::size_t>(j)];
        if (static_cast<float>(j) <= mid) {
            if (c > 0 && c > best0) {
                best0 = c;
                out.zero = j;
            }
        } else if (c > 0 && c > best1) {
            best1 = c;
            out.one = j;
        }
    }
    out.amplitude = out.one - out.zero;
    const auto midIndex = static_cast<std::int32_t>(mid);
    const std::int32_t zeroEdge = FindInnerEdge(h, midIndex, out.zero, 4);
    const std::int32_t oneEdge = FindInnerEdge(h, midIndex, out.one, 4);

    const float sigma0 = out.zero <= 0 ? -0.0f : OneSidedSpread(h, out.zero, 0, out.zero - 1, 1);
    const float sigma1 = out.one >= n - 1 || out.one < 0 ? -0.0f : OneSidedSpread(h, out.one, n - 1, out.one + 1, -1);
    const auto amplitude = static_cast<float>(out.one - out.zero);
    out.eyeHeight = std::max(amplitude - 3.0f * sigma1 - 3.0f * sigma0, static_cast<float>(oneEdge - zeroEdge));
    // Decibels: ten times the base-10 logarithm of the level ratio.
    out.extinctionRatio = 10.0f * std::log10(static_cast<float>(out.one) / static_cast<float>(out.zero));
    // Levels without any spread leave the Q factor undetermined rather than infinite.
    const float spread = sigma1 + sigma0;
    out.qFactor = spread == 0.0f ? std::numeric_limits<float>::quiet_NaN() : amplitude / spread;
    return out;
}

EyeWidthAndCrossing EyeMeasure::MeasureWidthAndCrossing(std::int32_t w, std::int32_t hRows, const EyeCellReader& cell,
                                                        const std::vector<std::int32_t>& hist, std::int32_t zero,
                                                        std::int32_t one, bool truncatingProfile)
{
    EyeWidthAndCrossing out;
    const auto n = static_cast<std::int32_t>(hist.size());
    if (w < 1 || n < 1 || hRows < 1) return out;
    const std::int32_t rows = std::min(n, hRows);
    const std::int32_t half = w / 2;
    const std::int32_t q1 = (w - half) / 2;
    const std::int32_t q3 = (w + half) / 2;
    const auto a0 = static_cast<std::int32_t>(q1 - 0.05 * half);
    const auto a1 = static_cast<std::int32_t>(q1 + 0.05 * half);
    const auto b0 = static_cast<std::int32_t>(q3 - 0.05 * half);
    const auto b1 = static_cast<std::int32_t>(q3 + 0.05 * half);

    auto windowHit = [&](std::int32_t r) {
        float left = 0.0f;
        float right = 0.0f;
        for (std::int32_t t = std::max(a0, 0); t < std::min(a1, w); ++t) left += static_cast<float>(cell(t, r));
        for (std::int32_t t = std::max(b0, 0); t < std::min(b1, w); ++t) right += static_cast<float>(cell(t, r));
        return left != 0.0f || right != 0.0f;
    };
    std::int32_t bottom = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        if (windowHit(r)) {
            bottom = r;
            break;
        }
    }
    std::int32_t top = 0;
    for (std::int32_t r = rows - 1; r >= 0; --r) {
        if (windowHit(r)) {
            top = r;
            break;
        }
    }
    const std::int32_t lo = std::max(zero, bottom);
    const std::int32_t hi = std::min(one, top);
    std::int32_t cross = lo;
    if (hi >= lo) {
        std::int32_t fewest = std::numeric_limits<std::int32_t>::max();
        for (std::int32_t r = std::max(lo, 0); r <= std::min(hi, rows - 1); ++r) {
            std::int32_t occupied = 0;
            for (std::int32_t t = 0; t < w; ++t) occupied += cell(t, r) != 0.0 ? 1 : 0;
            if (occupied < fewest) {
                fewest = occupied;
                cross = r;
            }
        }
    }
    const auto band = static_cast<std::int32_t>(0.01 * std::min(cross - zero, one - cross));
    std::vector<std::int32_t> colsum(static_cast<std::size_t>(w), 0);
    for (std::int32_t t = 0; t < w; ++t) {
        float fsum = 0.0f;
        std::int32_t isum = 0;
        for (std::int32_t r = std::max(0, cross - band); r <= std::min(hRows - 1, cross + band); ++r) {
            if (truncatingProfile) {
                fsum = std::trunc(fsum + static_cast<float>(cell(t, r)));
            } else {
                isum += static_cast<std::int32_t>(cell(t, r));
            }
        }
        colsum[static_cast<std::size_t>(t)] = truncatingProfile ? static_cast<std::int32_t>(fsum) : isum;
    }
    const std::int32_t innerL = FindInnerEdge(colsum, half, q1, 4);
    const std::int32_t innerR = FindInnerEdge(colsum, half, q3, 4);
    const std::int32_t peakL = FindPeak(colsum, innerL, 0, 10);
    const std::int32_t peakR = FindPeak(colsum, innerR, w - 1, 10);

    auto spread = [&](std::int32_t from, std::int32_t to, std::int32_t peak) {
        const std::int32_t step = to >= from ? 1 : -1;
        double sum = 0.0;
        std::int32_t count = 0;
        for (std::int32_t c = from;; c += step) {
            if (colsum[static_cast<std::size_t>(c)] > 100) {
                sum += static_cast<double>(c - peak) * static_cast<double>(c - peak);
                ++count;
            }
            if (c == to) break;
        }
        return count == 0 ? 0.0f : static_cast<float>(std::sqrt(sum / count));
    };
    const float sigmaL = innerL >= peakL ? spread(innerL, peakL, peakL) : 0.0f;
    const float sigmaR = innerR <= peakR ? spread(innerR, peakR, peakR) : 0.0f;
    float width = static_cast<float>(peakR - peakL) - 3.0f * sigmaL - 3.0f * sigmaR;
    if (width < static_cast<float>(innerR - innerL)) width = static_cast<float>(innerR - innerL);
    if (width < 0.0f) width = -1.0f;
    out.widthColumns = width;
    out.crossPercent = static_cast<float>(cross - zero) / static_cast<float>(one - zero) * 100.0f;
    return out;
}

EyeWidthAndCrossing EyeMeasure::MeasureEyeWidthAndCrossing(const EyeRaster& raster,
                                                           const std::vector<std::int32_t>& hist, std::int32_t zero,
                                                           std::int32_t one)
{
    const std::int32_t w = raster.Width();
    const std::int32_t h = raster.Height();
    return MeasureWidthAndCrossing(
        w, h, [&](std::int32_t t, std::int32_t r) { return static_cast<double>(raster.Cell(r, t)); }, hist, zero, one,
        false);
}

} // namespace osc::jitter
