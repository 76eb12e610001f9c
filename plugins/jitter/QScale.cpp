#include "plugins/jitter/QScale.h"

#include "plugins/jitter/FitPrimitives.h"
#include "plugins/jitter/StatisticalAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace osc::jitter {

namespace {

std::vector<float> QCurve(const std::vector<double>& c)
{
    std::vector<float> q;
    if (c.empty()) return q;
    const auto tolerance = static_cast<float>(*std::min_element(c.begin(), c.end()) / 50.0);
    q.reserve(c.size());
    for (double p : c) q.push_back(static_cast<float>(StatisticalAnalyzer::QInverse(p, tolerance)));
    return q;
}

int FitCount(std::size_t length, int peak)
{
    return std::max(0, std::min(static_cast<int>(length) - peak, static_cast<int>(0.3 * static_cast<double>(length))));
}

Line FitOuter(const std::vector<float>& x, const std::vector<float>& q, int k)
{
    const std::vector<float> xs(x.end() - k, x.end());
    const std::vector<float> qs(q.end() - k, q.end());
    return FitLineSingle(xs, qs, k);
}

} // namespace

void QScale::Continue(std::vector<float>& q, float x, float step, float slope, float intercept)
{
    int appended = 0;
    // Bounded in steps too: a line that never reaches kQEnd with positive values (flat,
    // infinite or falling) would otherwise run forever.
    for (int s = 0; s < kMaxSteps && appended < kMaxSteps; ++s) {
        x += step;
        const float v = std::fmaf(slope, x, intercept);
        if (v > 0.0f) {
            q.push_back(v);
            ++appended;
        }
        if (v >= kQEnd) break;
    }
}

void QScale::QScaleRjDj(const std::vector<double>& cl, int peakL, const std::vector<double>& cr, int peakR, float w,
                        float& dj, float& rj, std::vector<float>& ql, std::vector<float>& qr)
{
    ql = QCurve(cl);
    qr = QCurve(cr);
    std::vector<float> xl(cl.size());
    std::vector<float> xr(cr.size());
    for (std::size_t j = 0; j < xl.size(); ++j) xl[j] = -static_cast<float>(j + 1) * w;
    for (std::size_t j = 0; j < xr.size(); ++j) xr[j] = static_cast<float>(j + 1) * w;

    const int kl = FitCount(cl.size(), peakL);
    const int kr = FitCount(cr.size(), peakR);
    const Line left = FitOuter(xl, ql, kl);
    const Line right = FitOuter(xr, qr, kr);
    dj = std::fabs(left.intercept / left.slope) + std::fabs(right.intercept / right.slope);
    rj = static_cast<float>((std::fabs(1.0 / static_cast<double>(left.slope))
                             + std::fabs(1.0 / static_cast<double>(right.slope))) * 0.5);

    if (!xr.empty()) Continue(qr, xr.back(), w, right.slope, right.intercept);
    if (!xl.empty()) Continue(ql, xl.back(), -w, left.slope, left.intercept);
}

} // namespace osc::jitter
