#include "plugins/jitter/EyeRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

std::int32_t RoundAway(float x) { return static_cast<std::int32_t>(std::round(x)); }

std::int16_t LargestCell(const std::vector<std::int16_t>& cells)
{
    std::int16_t m = 0;
    for (std::int16_t c : cells) m = std::max(m, c);
    return m;
}

} // namespace

EyeRaster::EyeRaster(const std::int16_t* cells, std::int32_t width, std::int32_t height)
{
    if (cells == nullptr || width <= 0 || height <= 0) return;
    cells_.assign(cells, cells + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    width_ = width;
    height_ = height;
}

EyeRaster::EyeRaster(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) return;
    cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    width_ = width;
    height_ = height;
}

std::int16_t EyeRaster::SaturatingAdd(std::int16_t a, std::int16_t b)
{
    const int sum = static_cast<int>(a) + static_cast<int>(b);
    return static_cast<std::int16_t>(std::clamp(sum, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

void EyeRaster::Increment(std::int32_t row, std::int32_t column)
{
    std::int16_t& c =
        cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column)];
    c = SaturatingAdd(c, 1);
}

void EyeRaster::CopyCellsIn(const std::int16_t* source, std::size_t n)
{
    std::copy_n(source, std::min(n, cells_.size()), cells_.begin());
}

SampleSource::SampleSource(const float* samples, std::int64_t count, std::int32_t factor)
    : samples_(samples), count_(samples ? std::max<std::int64_t>(count, 0) : 0), factor_(std::max(factor, 1)),
      size_(count_ == 0 ? 0 : static_cast<std::int64_t>(factor_) * (count_ - 1) + 1)
{
}

float SampleSource::At(std::int64_t s) const { return At(s / factor_, static_cast<std::int32_t>(s % factor_)); }

float SampleSource::At(std::int64_t m, std::int32_t r) const
{
    if (r == 0) return samples_[m];
    const float step = (samples_[m + 1] - samples_[m]) / static_cast<float>(factor_);
    return std::fmaf(static_cast<float>(r), step, samples_[m]);
}

namespace {

// One coordinate along a segment: base + trunc(j * delta / steps) for j = 0, 1, ...,
// kept incrementally (the quotient of a non-negative numerator grows by at most one per
// step because |delta| <= steps).
class SegmentAxis {
public:
    SegmentAxis(std::int32_t base, std::int32_t delta, std::int32_t steps)
        : base_(base), sign_(delta < 0 ? -1 : 1), magnitude_(delta < 0 ? -delta : delta), steps_(steps)
    {
    }
    std::int32_t Value() const { return base_ + sign_ * quotient_; }
    void Next()
    {
        remainder_ += magnitude_;
        if (remainder_ >= steps_) {
            remainder_ -= steps_;
            ++quotient_;
        }
    }

private:
    std::int32_t base_;
    std::int32_t sign_;
    std::int32_t magnitude_;
    std::int32_t steps_;
    std::int32_t quotient_ = 0;
    std::int32_t remainder_ = 0;
};

} // namespace

EyeRaster BuildEyeRaster(std::int32_t rows, std::int32_t columns, std::int32_t levels, std::int32_t d,
                         const SampleSource& x, const std::vector<float>& p, float offset, float scale,
                         std::int32_t foldCount, std::vector<std::int32_t>& hist)
{
    EyeRaster raster(columns, rows);
    hist.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    if (raster.Empty() || d < 2) return raster;
    const std::int64_t n = x.Size();
    const std::int32_t folds = std::min<std::int32_t>(foldCount, static_cast<std::int32_t>(p.size()));
    const float rowScale = static_cast<float>(rows) / static_cast<float>(levels);
    const double centreLo = 0.4 * d;
    const double centreHi = 0.6 * d;

    for (std::int32_t k = 0; k + 1 < folds; ++k) {
        const float h = p[static_cast<std::size_t>(k)];
        const float l = p[static_cast<std::size_t>(k) + 1];
        const std::int32_t m = RoundAway(static_cast<float>(d) - (l - h + 1.0f));
        const std::int64_t start = RoundAway(h - static_cast<float>(m) * 0.5f);
        const std::int64_t stop = RoundAway(l + static_cast<float>(m) * 0.5f);
        if (stop + 2 < start) continue;
        const auto span = static_cast<float>(stop - start + 1);
        const float perSample = static_cast<float>(d) / span;

        bool havePrevious = false;
        std::int32_t c0 = 0;
        std::int32_t r0 = 0;
        // Upsampled index s = m * factor + r, advanced without dividing.
        const std::int32_t factor = x.Factor();
        const std::int64_t first = std::max<std::int64_t>(start, 0);
        std::int64_t index = first / factor;
        auto r = static_cast<std::int32_t>(first % factor);
        for (std::int64_t i = first - start; i <= stop - start + 2; ++i) {
            const std::int64_t s = start + i;
            if (s >= n) break;
            const float value = x.At(index, r);
            if (++r == factor) {
                r = 0;
                ++index;
            }
            const float rowF = ((value - offset) / scale) * rowScale;
            if (!(rowF > -1.0f) || !(rowF < static_cast<float>(std::numeric_limits<std::int32_t>::max()))) continue;
            const auto row = static_cast<std::int32_t>(rowF);
            if (row < 0 || row >= levels || row >= rows) continue;
            const float u = perSample * static_cast<float>(i);
            const std::int32_t column = RoundAway(u * static_cast<float>(columns - 1) / static_cast<float>(d - 1));
            if (column < 0 || column >= columns) continue;

            if (!havePrevious) {
                raster.Increment(row, column);
            } else {
                const std::int32_t dc = column - c0;
                const std::int32_t dr = row - r0;
                const std::int32_t steps = std::max(std::abs(dc), std::abs(dr));
                if (steps == 0) {
                    raster.Increment(row, column);
                } else {
                    // Both ends lie inside the raster, so every cell between them does.
                    SegmentAxis cc(c0, dc, steps);
                    SegmentAxis rr(r0, dr, steps);
                    for (std::int32_t j = 0; j <= steps; ++j) {
                        raster.Increment(rr.Value(), cc.Value());
                        cc.Next();
                        rr.Next();
                    }
                }
            }
            const auto centre = static_cast<double>(RoundAway(u));
            if (centreLo <= centre && centre <= centreHi) ++hist[static_cast<std::size_t>(row)];
            havePrevious = true;
            c0 = column;
            r0 = row;
        }
    }
    return raster;
}

EyeRaster BuildEyeRaster(std::int32_t rows, std::int32_t columns, std::int32_t levels, std::int32_t d,
                         const std::vector<float>& x, std::int64_t sampleCount, const std::vector<float>& p,
                         float offset, float scale, std::int32_t foldCount, std::vector<std::int32_t>& hist)
{
    const SampleSource source(x.data(), std::min<std::int64_t>(sampleCount, static_cast<std::int64_t>(x.size())));
    return BuildEyeRaster(rows, columns, levels, d, source, p, offset, scale, foldCount, hist);
}

EyeRaster& AddRaster(EyeRaster& into, const EyeRaster& from)
{
    if (into.Width() != from.Width() || into.Height() != from.Height()) return into;
    auto& a = into.Cells();
    const auto& b = from.Cells();
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = EyeRaster::SaturatingAdd(a[i], b[i]);
    return into;
}

EyeRaster MirrorRaster(const EyeRaster& src, bool flipRows, bool flipColumns)
{
    EyeRaster out(src.Width(), src.Height());
    const std::int32_t w = src.Width();
    const std::int32_t h = src.Height();
    for (std::int32_t r = 0; r < h; ++r) {
        for (std::int32_t c = 0; c < w; ++c) {
            out.Cells()[static_cast<std::size_t>(r) * w + c] =
                src.Cell(flipRows ? h - 1 - r : r, flipColumns ? w - 1 - c : c);
        }
    }
    return out;
}

EyeRaster RotateRaster(const EyeRaster& src)
{
    const std::int32_t w = src.Width();
    const std::int32_t h = src.Height();
    EyeRaster out(h, w);
    for (std::int32_t i = 0; i < w; ++i) {
        for (std::int32_t k = 0; k < h; ++k) out.Cells()[static_cast<std::size_t>(i) * h + k] = src.Cell(h - 1 - k, i);
    }
    return out;
}

EyeRaster QuantizeRaster(EyeRaster& raster)
{
    const std::int16_t m = LargestCell(raster.Cells());
    if (m != 0) {
        const float step = static_cast<float>(m) / 8.0f;
        for (std::int16_t& c : raster.Cells()) {
            c = static_cast<std::int16_t>(step * std::ceil(static_cast<float>(c) / step));
        }
    }
    return raster;
}

EyeRaster FrameRaster(const EyeRaster& raster)
{
    const std::int32_t w = raster.Width();
    const std::int32_t h = raster.Height();
    if (w <= 0 || h <= 0 || LargestCell(raster.Cells()) == 0) return raster;
    const auto& cells = raster.Cells();
    std::size_t firstIndex = 0;
    while (cells[firstIndex] == 0) ++firstIndex;
    std::size_t lastIndex = cells.size() - 1;
    while (cells[lastIndex] == 0) --lastIndex;
    const auto first = static_cast<std::int32_t>(firstIndex / static_cast<std::size_t>(w));
    const auto last = static_cast<std::int32_t>(lastIndex / static_cast<std::size_t>(w));
    if (first == last) return raster;
    const std::int32_t e = last - first + 1;
    auto f = static_cast<std::int32_t>(std::ceil(1.25 * e));
    if ((f - e) % 2 != 0) ++f;
    EyeRaster out(w, f);
    const std::int32_t at = (f - e) / 2;
    std::copy(cells.begin() + static_cast<std::ptrdiff_t>(first) * w, cells.begin() + static_cast<std::ptrdiff_t>(last + 1) * w,
              out.Cells().begin() + static_cast<std::ptrdiff_t>(at) * w);
    return out;
}

} // namespace osc::jitter
