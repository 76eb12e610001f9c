#pragma once
// The column-matrix form of the eye: a list of columns of single-precision counts, one per
// level (level 0 first), with its own builders and whole-matrix transforms.
#include "plugins/jitter/EyeRaster.h"

#include <cstdint>
#include <vector>

namespace osc::jitter {

using EyeMatrix = std::vector<std::vector<float>>;

EyeMatrix BuildEyeMatrix(std::int32_t levels, std::int32_t columns, std::int32_t levelRange, std::int32_t d,
                         const SampleSource& x, const std::vector<float>& foldPositions,
                         std::vector<std::int32_t>& centreHistogram, float offset, float scale);
EyeMatrix BuildEyePointMatrix(std::int32_t levels, const std::vector<float>& x, const std::vector<float>& foldPositions,
                              std::vector<std::int32_t>& centreHistogram, float offset, float scale, float d, float e);
EyeMatrix& AddMatrix(EyeMatrix& into, const EyeMatrix& from);
EyeMatrix RotateMatrix(const EyeMatrix& m);
EyeMatrix QuantizeMatrix(EyeMatrix& m);
EyeMatrix FrameMatrix(const EyeMatrix& m);
EyeMatrix OffsetMatrix(EyeMatrix& m);
EyeMatrix TestPatternMatrix(EyeMatrix& m);

} // namespace osc::jitter
