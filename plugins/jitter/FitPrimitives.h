#pragma once
// Least-squares parabola and line, tail probabilities, list slicing and the sliding
// window peak finder used by the jitter decomposition methods.
#include "plugins/jitter/QuadraticFit.h"

#include <algorithm>
#include <vector>

namespace osc::jitter {

// y = slope x + intercept
struct Line {
    float slope = 0.0f;
    float intercept = 0.0f;
};

// Least squares through the first ceil(n) points (never more than the lists hold), by
// the normal equations in double precision. Fewer than three distinct x give
// meaningless or non-finite coefficients.
Parabola FitParabola(const std::vector<double>& x, const std::vector<double>& y, float n);

// Straight line over the first k points (never more than the lists hold) around the
// means of the whole lists. A degenerate fit (no points, all x equal) is slope +inf,
// intercept 0.
Line FitLineSingle(const std::vector<float>& x, const std::vector<float>& y, int k);

// r[i] = v[i] + v[i+1] + ... : turns the per-bin probabilities of a tail ordered from the
// centre outward into "at this bin or further out". Empty in, empty out.
std::vector<double> ReverseCumulativeSum(const std::vector<double>& v);

// Elements start .. min(n, start + count) - 1; empty when start or count is out of range.
template <typename T>
std::vector<T> Slice(const std::vector<T>& v, int start, int count) {
    const long long n = static_cast<long long>(v.size());
    if (start < 0 || count <= 0 || start >= n) {
        return {};
    }
    const long long stop = std::min<long long>(n, static_cast<long long>(start) + count);
    return std::vector<T>(v.begin() + start, v.begin() + stop);
}

// Removes start .. start + count - 1 (cut at the end of the list); unchanged when start or
// count is out of range.
template <typename T>
void EraseRange(std::vector<T>& v, int start, int count) {
    const long long n = static_cast<long long>(v.size());
    if (start < 0 || count <= 0 || start >= n) {
        return;
    }
    const long long stop = std::min<long long>(n, static_cast<long long>(start) + count);
    v.erase(v.begin() + start, v.begin() + stop);
}

// First index whose count is the largest of the window [index - before, index + after]
// (ties count). Returns false with index 0 when no window qualifies or the list is
// shorter than one window.
bool FindWindowPeak(const std::vector<int>& counts, int before, int after, int& index);

// Subtracts the single-precision mean from every element.
void RemoveMean(std::vector<float>& v);

} // namespace osc::jitter
