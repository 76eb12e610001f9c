#pragma once
// The eye diagram as a table of 16-bit hit counts (row-major, row = level from the lowest,
// column = time step of the folded window), the builder that folds a record into it and
// the whole-raster transforms of the eye stage. Counts saturate at 32,767 instead of
// wrapping, so long accumulations keep their densest cells at the top.
#include <cstdint>
#include <vector>

namespace osc::jitter {

class EyeRaster {
public:
    EyeRaster() = default;
    // Copies width * height cells; a negative or missing size gives the empty raster.
    EyeRaster(const std::int16_t* cells, std::int32_t width, std::int32_t height);
    EyeRaster(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    bool Empty() const { return cells_.empty(); }
    std::int16_t Cell(std::int32_t row, std::int32_t column) const
    {
        return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column)];
    }
    void Increment(std::int32_t row, std::int32_t column);
    const std::vector<std::int16_t>& Cells() const { return cells_; }
    std::vector<std::int16_t>& Cells() { return cells_; }
    // Copies n cells from source into the start of the cell array (at most all cells).
    void CopyCellsIn(const std::int16_t* source, std::size_t n);

    static std::int16_t SaturatingAdd(std::int16_t a, std::int16_t b);

private:
    std::vector<std::int16_t> cells_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// Sample value at a (possibly upsampled) index; lets the builder fold an upsampled record
// without materialising it.
class SampleSource {
public:
    SampleSource(const float* samples, std::int64_t count, std::int32_t factor = 1);
    std::int64_t Size() const { return size_; }
    float At(std::int64_t s) const;
    std::int32_t Factor() const { return factor_; }
    // The value at upsampled index m * factor + r (0 <= r < factor), without dividing.
    float At(std::int64_t m, std::int32_t r) const;

private:
    const float* samples_;
    std::int64_t count_;
    std::int32_t factor_;
    std::int64_t size_;
};

EyeRaster BuildEyeRaster(std::int32_t rows, std::int32_t columns, std::int32_t levels, std::int32_t windowSamples,
                         const SampleSource& x, const std::vector<float>& foldPositions, float offset, float scale,
                         std::int32_t foldCount, std::vector<std::int32_t>& centreHistogram);
EyeRaster BuildEyeRaster(std::int32_t rows, std::int32_t columns, std::int32_t levels, std::int32_t windowSamples,
                         const std::vector<float>& x, std::int64_t sampleCount, const std::vector<float>& foldPositions,
                         float offset, float scale, std::int32_t foldCount,
                         std::vector<std::int32_t>& centreHistogram);
EyeRaster& AddRaster(EyeRaster& into, const EyeRaster& from);
EyeRaster MirrorRaster(const EyeRaster& raster, bool flipRows, bool flipColumns);
EyeRaster RotateRaster(const EyeRaster& raster);
EyeRaster QuantizeRaster(EyeRaster& raster);
EyeRaster FrameRaster(const EyeRaster& raster);

} // namespace osc::jitter
