#pragma once
// 3x3 inverse by cofactors and the weighted least-squares parabola of the jitter
// decomposition methods.
#include <array>
#include <vector>

namespace osc::jitter {

// Row-major 3x3 matrix.
using Matrix3x3 = std::array<std::array<double, 3>, 3>;

// y = a x^2 + b x + c
struct Parabola {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// Inverse by cofactors over the determinant rounded to single precision. A singular
// matrix gives infinite or NaN entries; no test is made.
Matrix3x3 Invert3x3(const Matrix3x3& m);

// Least-squares parabola through values[start .. end-1] at x = index / 10, with weights
// rising linearly so the last sample weighs most. Fewer than three points give
// non-finite coefficients (start == end gives three NaN). Throws std::length_error when
// end < start and std::out_of_range when the stretch leaves the array.
Parabola FitWeightedParabola(const std::vector<float>& values, int end, int start);

} // namespace osc::jitter
