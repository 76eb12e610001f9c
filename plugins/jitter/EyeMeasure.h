#pragma once
// Eye measurements in raster units: levels from the centre histogram, width and crossing
// from the raster.
#include "plugins/jitter/EyeRaster.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace osc::jitter {

struct EyeLevels {
    std::int32_t zero = -1;
    std::int32_t one = -1;
    std::int32_t amplitude = -1;
    float eyeHeight = -1.0f;
    float extinctionRatio = -1.0f;  // dB: 10 log10(one / zero)
    float qFactor = -1.0f;          // NaN when the levels have no spread to divide by
};

struct EyeWidthAndCrossing {
    float widthColumns = -1.0f;
    float crossPercent = -1.0f;
};

// A cell reader for the width measurement: count at (column, row).
using EyeCellReader = std::function<double(std::int32_t column, std::int32_t row)>;

class EyeMeasure {
public:
    static EyeLevels MeasureEyeLevels(const std::vector<std::int32_t>& histogram);
    static EyeWidthAndCrossing MeasureEyeWidthAndCrossing(const EyeRaster& raster,
                                                          const std::vector<std::int32_t>& histogram,
                                                          std::int32_t zero, std::int32_t one);
    // Shared by the raster and matrix forms: W columns, H rows, a cell reader and how a
    // column profile adds a cell.
    static EyeWidthAndCrossing MeasureWidthAndCrossing(std::int32_t w, std::int32_t h, const EyeCellReader& cell,
                                                       const std::vector<std::int32_t>& histogram, std::int32_t zero,
                                                       std::int32_t one, bool truncatingProfile);
    template <typename T>
    static std::int32_t FindInnerEdge(const std::vector<T>& list, std::int32_t from, std::int32_t to,
                                      std::int32_t reach);
    template <typename T>
    static std::int32_t FindPeak(const std::vector<T>& list, std::int32_t from, std::int32_t to, std::int32_t reach);
};

template <typename T>
std::int32_t EyeMeasure::FindInnerEdge(const std::vector<T>& list, std::int32_t from, std::int32_t to,
                                       std::int32_t reach)
{
    const auto size = static_cast<std::int32_t>(list.size());
    auto at = [&](std::int32_t i) { return i >= 0 && i < size ? list[static_cast<std::size_t>(i)] : T{}; };
    if (from == to) return from;
    if (from > to) {
        for (std::int32_t i = from; i > to; --i) {
            if (!(at(i) > T{})) continue;
            for (std::int32_t j = i - 1; j >= std::max(0, i - reach); --j) {
                if (at(j) > T{}) return i;
            }
        }
    } else {
        for (std::int32_t i = from; i < to; ++i) {
            if (!(at(i) > T{})) continue;
            for (std::int32_t j = i + 1; j <= std::min(size - 1, i + reach); ++j) {
                if (at(j) > T{}) return i;
            }
        }
    }
    return to;
}

template <typename T>
std::int32_t EyeMeasure::FindPeak(const std::vector<T>& list, std::int32_t from, std::int32_t to, std::int32_t reach)
{
    const auto size = static_cast<std::int32_t>(list.size());
    if (size == 0) return from;
    if (from < 0 || from >= size) from = size - 1;
    if (to < 0 || to >= size) to = size - 1;
    const std::int32_t dir = to >= from ? 1 : -1;
    T reference{};
    for (std::int32_t i = from;; i += dir) {
        const T v = list[static_cast<std::size_t>(i)];
        if (v != T{} && v >= reference) {
            bool larger = false;
            for (std::int32_t j = 1; j <= reach; ++j) {
                const std::int32_t k = i + dir * j;
                if (k < 0 || k >= size) break;
                if (list[static_cast<std::size_t>(k)] > v) {
                    larger = true;
                    break;
                }
            }
            if (!larger) return i;
            reference = v;
        }
        if (i == to) break;
    }
    return from;
}

} // namespace osc::jitter
