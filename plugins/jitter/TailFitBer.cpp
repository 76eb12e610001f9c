#include "plugins/jitter/TailFitBer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace osc::jitter {

std::vector<double> TailFitBer::ExtendTailCurve(const std::vector<double>& curve, int n, const Parabola& p, float w)
{
    std::vector<double> out = curve;
    const auto wd = static_cast<double>(w);
    double x = static_cast<double>(n - 1) / static_cast<double>(1.0f / w) + wd;
    for (int step = 0; step < kMaxSteps; ++step) {
        x += wd;
        const double v = std::fma(x * p.a, x, x * p.b) + p.c;
        out.push_back(v);
        if (!(v > kLowestLevel)) break;
    }
    return out;
}

std::vector<double> TailFitBer::TjTable(const std::vector<double>& left, const Parabola& lp,
                                        const std::vector<double>& right, const Parabola& rp, float w,
                                        std::vector<double>& el, std::vector<double>& er)
{
    el = ExtendTailCurve(left, static_cast<int>(left.size()), lp, w);
    er = ExtendTailCurve(right, static_cast<int>(right.size()), rp, w);
    double lo = std::numeric_limits<double>::infinity();
    for (double v : left) lo = std::min(lo, v);
    for (double v : right) lo = std::min(lo, v);
    const double l = std::trunc(lo - 0.5);
    const auto wd = static_cast<double>(w);

    std::vector<double> table(17, 0.0);
    std::size_t jl = 0;
    std::size_t jr = 0;
    for (int k = 1; k <= 16; ++k) {
        const double u = -k;
        const double discL = lp.b * lp.b - 4.0 * lp.a * (lp.c - u);
        if (u > l || discL <= 0.0) {
            while (jr < er.size() && !(er[jr] < u)) ++jr;
            while (jl < el.size() && !(el[jl] < u)) ++jl;
            table[static_cast<std::size_t>(k)] = static_cast<double>(jl) * wd + static_cast<double>(jr) * wd;
        } else {
            const double xl = (-lp.b - std::sqrt(discL)) / (2.0 * lp.a);
            const double discR = rp.b * rp.b - 4.0 * rp.a * (rp.c - u);
            const double xr = (-rp.b - std::sqrt(discR)) / (2.0 * rp.a);
            table[static_cast<std::size_t>(k)] = xl + xr;
        }
    }
    return table;
}

float TailFitBer::TailFitTjAtBer(const std::vector<double>& left, const Parabola& lp, const std::vector<double>& right,
                                 const Parabola& rp, float w, std::vector<double>& el, std::vector<double>& er)
{
    return static_cast<float>(TjTable(left, lp, right, rp, w, el, er)[12]);
}

CurveSet TailFitBer::BuildBathtubRow(const std::vector<double>& left, const std::vector<double>& right, float span,
                                     float w)
{
    const float ratio = span / w;
    const auto count = std::isfinite(ratio) && ratio > 0.0f ? static_cast<std::int64_t>(std::round(ratio)) : 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> row(static_cast<std::size_t>(count), 0.0f);
    const auto nl = static_cast<std::int64_t>(left.size());
    const auto nr = static_cast<std::int64_t>(right.size());
    // A slot whose curve has run out reads NaN (the middle slot of an odd row, say).
    auto fromRight = [&](std::int64_t i) { return i < nr ? static_cast<float>(right[static_cast<std::size_t>(i)]) : nan; };
    auto fromLeft = [&](std::int64_t i) { return i < nl ? static_cast<float>(left[static_cast<std::size_t>(i)]) : nan; };
    auto put = [&](std::int64_t i, float v) {
        if (i >= 0 && i < count) row[static_cast<std::size_t>(i)] = v;
    };

    if (count >= nl + nr) {
        for (std::int64_t i = 0; i < nr; ++i) put(i, fromRight(i));
        for (std::int64_t i = 0; i < nl; ++i) put(count - 1 - i, fromLeft(i));
        for (std::int64_t i = nr; i < count - nl; ++i) put(i, nan);
    } else {
        const std::int64_t half = count / 2;
        std::int64_t rightCount = 0;
        std::int64_t leftCount = 0;
        if (nl < half && half < nr) {
            rightCount = count - nl;
            leftCount = nl;
        } else if (nr < half && half < nl) {
            rightCount = nr;
            leftCount = count - nr;
        } else {
            rightCount = (count + 1) / 2;
            leftCount = half;
        }
        for (std::int64_t i = 0; i < rightCount; ++i) put(i, fromRight(i));
        for (std::int64_t i = 0; i < leftCount; ++i) put(count - 1 - i, fromLeft(i));
    }
    return CurveSet{row};
}

} // namespace osc::jitter
