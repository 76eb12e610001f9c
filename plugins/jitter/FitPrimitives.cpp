#include "plugins/jitter/FitPrimitives.h"

#include <cmath>
#include <limits>

namespace osc::jitter {

Parabola FitParabola(const std::vector<double>& x, const std::vector<double>& y, float n) {
    const size_t available = std::min(x.size(), y.size());
    double sx4 = 0, sx3 = 0, sx2 = 0, sx1 = 0, s0 = 0, tx2 = 0, tx1 = 0, t0 = 0;
    for (size_t i = 0; i < available && static_cast<float>(i) < n; ++i) {
        const double xi = x[i];
        const double yi = y[i];
        const double xx = xi * xi;
        sx4 += xx * xx;
        sx3 += xx * xi;
        sx2 += xx;
        sx1 += xi;
        s0 += 1.0;
        tx2 += xx * yi;
        tx1 += xi * yi;
        t0 += yi;
    }
    const Matrix3x3 normal{{{sx4, sx3, sx2}, {sx3, sx2, sx1}, {sx2, sx1, s0}}};
    const Matrix3x3 inv = Invert3x3(normal);
    auto row = [&](int r) { return inv[r][0] * tx2 + inv[r][1] * tx1 + inv[r][2] * t0; };
    return Parabola{row(0), row(1), row(2)};
}

Line FitLineSingle(const std::vector<float>& x, const std::vector<float>& y, int k) {
    float sumX = 0.0f;
    for (float v : x) {
        sumX += v;
    }
    float sumY = 0.0f;
    for (float v : y) {
        sumY += v;
    }
    const float meanX = sumX / static_cast<float>(x.size());
    const float meanY = sumY / static_cast<float>(y.size());

    const int points = k < 0 ? 0 : static_cast<int>(std::min<size_t>(k, std::min(x.size(), y.size())));
    float sxy = 0.0f;
    float sxx = 0.0f;
    for (int i = 0; i < points; ++i) {
        const float dx = x[i] - meanX;
        const float dy = y[i] - meanY;
        sxy = std::fmaf(dx, dy, sxy);
        sxx = std::fmaf(dx, dx, sxx);
    }
    if (points > 0 && sxx != 0.0f) {
        const float slope = sxy / sxx;
        return Line{slope, std::fmaf(-slope, meanX, meanY)};
    }
    return Line{std::numeric_limits<float>::infinity(), 0.0f};
}

std::vector<double> ReverseCumulativeSum(const std::vector<double>& v) {
    std::vector<double> r(v.size());
    if (v.empty()) {
        return r;
    }
    const size_t n = v.size();
    r[n - 1] = v[n - 1];
    for (size_t i = n - 1; i-- > 0;) {
        r[i] = r[i + 1] + v[i];
    }
    return r;
}

bool FindWindowPeak(const std::vector<int>& counts, int before, int after, int& index) {
    index = 0;
    if (before < 0 || after < 0) {
        return false;
    }
    const long long width = static_cast<long long>(before) + after + 1;
    const long long n = static_cast<long long>(counts.size());
    if (n < width) {
        return false;
    }
    for (long long i = 0; i + width <= n; ++i) {
        const auto first = counts.begin() + i;
        const int largest = *std::max_element(first, first + width);
        if (counts[i + before] == largest) {
            index = static_cast<int>(i + before);
            return true;
        }
    }
    return false;
}

void RemoveMean(std::vector<float>& v) {
    if (v.empty()) {
        return;
    }
    float sum = 0.0f;
    for (float e : v) {
        sum += e;
    }
    const float mean = sum / static_cast<float>(v.size());
    for (float& e : v) {
        e -= mean;
    }
}

} // namespace osc::jitter
