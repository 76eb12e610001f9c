#include "plugins/jitter/EdgeFinder.h"

#include "plugins/jitter/cubicspline/CubicSpline.h"

#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

// The thresholds of one search and the direction it looks for.
struct Band {
    float high;  // U
    float mid;   // H
    float low;   // L
};

// A crossing of the mid level between samples k-1 and k in the edge's direction.
bool Crosses(const float* s, std::int64_t k, bool rising, float mid)
{
    return rising ? (s[k - 1] <= mid && mid < s[k]) : (s[k - 1] >= mid && mid > s[k]);
}

// Linear crossing position relative to k - 1.
float LinearFraction(const float* s, std::int64_t k, bool rising, float mid)
{
    return rising ? (mid - s[k - 1]) / (s[k] - s[k - 1]) : (s[k - 1] - mid) / (s[k - 1] - s[k]);
}

// Crossing position relative to k - 2 on a natural spline through samples k-2 .. k+1,
// sampled at 40 points. The knots are placed at 0..3 so large sample indices lose no
// precision in single-precision arithmetic.
class SplineRefiner {
public:
    SplineRefiner()
    {
        for (int j = 0; j < kPoints; ++j) xs_[j] = static_cast<float>(j) * kStep;
    }

    float Offset(const float* s, std::int64_t k, bool rising, float mid)
    {
        for (int j = 0; j < 4; ++j) y_[j] = s[k - 2 + j];
        const float nan = std::numeric_limits<float>::quiet_NaN();
        spline_.Fit(knots_, y_, nan, nan);
        const std::vector<float> v = spline_.Evaluate(xs_);
        for (int j = kPoints - 2; j >= 0; --j) {
            const bool crosses = rising ? (v[j] <= mid && mid < v[j + 1]) : (v[j] >= mid && mid > v[j + 1]);
            if (crosses) return (static_cast<float>(j) + (mid - v[j]) / (v[j + 1] - v[j])) * kStep;
        }
        return 1.0f;  // no crossing on the curve: the crossing counts at k - 1
    }

private:
    static constexpr int kPoints = 40;
    static constexpr float kStep = 3.0f / 39.0f;
    CubicSpline spline_;
    std::vector<float> knots_{0.0f, 1.0f, 2.0f, 3.0f};
    std::vector<float> y_ = std::vector<float>(4);
    std::vector<float> xs_ = std::vector<float>(kPoints);
};

// The alternating rising/falling scan shared by both precisions. Emit receives the mean
// crossing of each transition as (reference index, mean offset from it).
template <typename Crossing, typename Emit>
void Scan(const float* s, std::int64_t n, const Band& b, Crossing crossing, Emit emit)
{
    const std::int64_t last = n - 1;
    std::int64_t i = 0;
    std::int64_t g = 0;
    bool rising = true;

    // Mean of the crossings over k = from .. to; positions are summed relative to the
    // reference `from - 1` so that single-precision sums stay exact enough far into long
    // records.
    auto evaluate = [&](std::int64_t from, std::int64_t to) {
        float sum = 0.0f;
        std::int32_t count = 0;
        const std::int64_t ref = from - 1;
        for (std::int64_t k = from; k <= to; ++k) {
            if (k < 1 || !Crosses(s, k, rising, b.mid)) continue;
            float offset = 0.0f;
            if (!crossing(s, k, rising, ref, offset)) continue;
            sum += offset;
            ++count;
        }
        if (count == 0) return false;
        emit(ref, sum / static_cast<float>(count));
        return true;
    };

    for (;;) {
        // Skip to the far side of the band.
        if (rising) {
            while (i < last && s[i] >= b.low) ++i;
        } else {
            while (i < last && s[i] <= b.high) ++i;
        }
        if (i >= last) {
            evaluate(last, last);
            return;
        }
        // Through the band until the near threshold is met.
        if (rising) {
            while (i < last && s[i] < b.high) {
                if (s[i] < b.low) g = i;
                ++i;
            }
        } else {
            while (i < last && s[i] > b.low) {
                if (s[i] > b.high) g = i;
                ++i;
            }
        }
        const std::int64_t e = i;
        if (evaluate(g + 1, e)) {
            rising = !rising;
            g = e;
        }
        if (e >= last) return;
    }
}

} // namespace

std::vector<double> EdgeFinder::FindEdges(const float* samples, std::int64_t n, EdgeInterpolation mode, float top,
                                          float base, float u, float l, float m)
{
    std::vector<double> edges;
    if (m > 1.0f || m < 0.0f || n < 2 || samples == nullptr) return edges;
    const float amp = top - base;
    const Band band{base + amp * u, base + amp * m, base + amp * l};
    const std::int64_t last = n - 1;

    SplineRefiner refiner;
    auto crossing = [&](const float* s, std::int64_t k, bool rising, std::int64_t ref, float& offset) {
        if (mode == EdgeInterpolation::Spline) {
            if (k < 3 || k + 1 >= last) return false;
            offset = static_cast<float>(k - 2 - ref) + refiner.Offset(s, k, rising, band.mid);
            return true;
        }
        offset = static_cast<float>(k - 1 - ref) + LinearFraction(s, k, rising, band.mid);
        return true;
    };
    Scan(samples, n, band, crossing,
         [&](std::int64_t ref, float mean) { edges.push_back(static_cast<double>(ref) + mean); });
    return edges;
}

std::vector<float> EdgeFinder::FindEdgesSingle(const std::vector<float>& samples, float top, float base, float u,
                                               float l, float m)
{
    std::vector<float> edges;
    const auto n = static_cast<std::int64_t>(samples.size());
    if (m > 1.0f || m < 0.0f || n < 2) return edges;
    const float amp = top - base;
    const Band band{base + amp * u, base + amp * m, base + amp * l};
    auto crossing = [&](const float* s, std::int64_t k, bool rising, std::int64_t ref, float& offset) {
        offset = static_cast<float>(k - 1) + LinearFraction(s, k, rising, band.mid);
        return true;
    };
    // Single precision throughout: positions are absolute floats.
    Scan(samples.data(), n, band, crossing, [&](std::int64_t, float mean) { edges.push_back(mean); });
    return edges;
}

} // namespace osc::jitter
