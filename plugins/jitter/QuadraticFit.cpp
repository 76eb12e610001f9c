#include "plugins/jitter/QuadraticFit.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace osc::jitter {

namespace {

// p*q - r*s with one rounding less than the plain form.
double crossFma(double p, double q, double r, double s) {
    return std::fma(p, q, -(r * s));
}

} // namespace

Matrix3x3 Invert3x3(const Matrix3x3& m) {
    const double b1 = crossFma(m[0][1], m[1][2], m[1][1], m[0][2]);
    const double b2 = crossFma(m[0][1], m[2][2], m[2][1], m[0][2]);
    const double b3 = crossFma(m[1][1], m[2][2], m[2][1], m[1][2]);
    double det = m[2][0] * b1;
    det = std::fma(-m[1][0], b2, det);
    det = std::fma(m[0][0], b3, det);
    det = static_cast<double>(static_cast<float>(det));

    Matrix3x3 inv{};
    inv[0][0] = crossFma(m[1][1], m[2][2], m[1][2], m[2][1]) / det;
    inv[0][1] = crossFma(m[2][1], m[0][2], m[0][1], m[2][2]) / det;
    inv[0][2] = crossFma(m[0][1], m[1][2], m[1][1], m[0][2]) / det;
    inv[1][0] = crossFma(m[2][0], m[1][2], m[1][0], m[2][2]) / det;
    inv[1][1] = crossFma(m[0][0], m[2][2], m[0][2], m[2][0]) / det;
    inv[1][2] = crossFma(m[1][0], m[0][2], m[0][0], m[1][2]) / det;
    inv[2][0] = crossFma(m[1][0], m[2][1], m[2][0], m[1][1]) / det;
    inv[2][1] = crossFma(m[2][0], m[0][1], m[0][0], m[2][1]) / det;
    inv[2][2] = crossFma(m[0][0], m[1][1], m[0][1], m[1][0]) / det;
    return inv;
}

Parabola FitWeightedParabola(const std::vector<float>& values, int end, int start) {
    if (end < start) {
        throw std::length_error("FitWeightedParabola: end before start");
    }
    if (start < 0 || static_cast<size_t>(end) > values.size()) {
        throw std::out_of_range("FitWeightedParabola: stretch outside the values");
    }
    const int n = end - start;
    const std::int64_t nn = n;
    const float total = static_cast<float>((nn + nn * nn) / 2);

    float s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
    for (int i = start; i < end; ++i) {
        const float w = static_cast<float>(i - start + 1) / total;
        const float x = static_cast<float>(i / 10.0);
        const float y = values[i];
        const float xw = x * w;
        const float x2w = x * xw;
        const float x3w = x * x2w;
        s0 += w;
        s1 += xw;
        s2 += x2w;
        s3 += x3w;
        s4 = std::fmaf(x, x3w, s4);
        t0 += y * w;
        t1 = std::fmaf(xw, y, t1);
        t2 = std::fmaf(x2w, y, t2);
    }
    const Matrix3x3 normal{{{s4, s3, s2}, {s3, s2, s1}, {s2, s1, s0}}};
    const Matrix3x3 inv = Invert3x3(normal);
    auto row = [&](int r) {
        const double inner = std::fma(inv[r][0], static_cast<double>(t2), inv[r][1] * static_cast<double>(t1));
        return std::fma(inv[r][2], static_cast<double>(t0), inner);
    };
    return Parabola{row(0), row(1), row(2)};
}

} // namespace osc::jitter
