#include "plugins/jitter/cubicspline/CubicSpline.h"

#include "plugins/jitter/cubicspline/TriDiagonalMatrixF.h"

#include <cfloat>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace osc::jitter {

CubicSpline::CubicSpline(const std::vector<float>& x, const std::vector<float>& y, float startSlope,
                         float endSlope) {
    Fit(x, y, startSlope, endSlope);
}

void CubicSpline::Fit(const std::vector<float>& x, const std::vector<float>& y, float startSlope, float endSlope) {
    if (x.size() < 2 || x.size() != y.size()) {
        throw std::invalid_argument("A spline needs at least two knots and one y value per x value.");
    }
    const int k = static_cast<int>(x.size());
    TriDiagonalMatrixF m(k);
    std::vector<float> r(k);

    if (std::isnan(startSlope)) {
        const float dx = x[1] - x[0];
        const float dy = y[1] - y[0];
        m.C[0] = 1.0f / dx;
        m.B[0] = 2.0f * m.C[0];
        r[0] = 3.0f * dy / (dx * dx);
    } else {
        m.B[0] = 1.0f;
        r[0] = startSlope;
    }
    for (int i = 1; i < k - 1; ++i) {
        const float dx1 = x[i] - x[i - 1];
        const float dx2 = x[i + 1] - x[i];
        const float dy1 = y[i] - y[i - 1];
        const float dy2 = y[i + 1] - y[i];
        m.A[i] = 1.0f / dx1;
        m.C[i] = 1.0f / dx2;
        m.B[i] = 2.0f * (m.A[i] + m.C[i]);
        r[i] = 3.0f * (dy1 / (dx1 * dx1) + dy2 / (dx2 * dx2));
    }
    if (std::isnan(endSlope)) {
        const float dx = x[k - 1] - x[k - 2];
        const float dy = y[k - 1] - y[k - 2];
        m.A[k - 1] = 1.0f / dx;
        m.B[k - 1] = 2.0f / dx;
        r[k - 1] = 3.0f * dy / (dx * dx);
    } else {
        m.B[k - 1] = 1.0f;
        r[k - 1] = endSlope;
    }

    const std::vector<float> slopes = m.solve(r);
    std::vector<float> newA(k - 1);
    std::vector<float> newB(k - 1);
    for (int i = 1; i < k; ++i) {
        const float dx = x[i] - x[i - 1];
        const float dy = y[i] - y[i - 1];
        newA[i - 1] = slopes[i - 1] * dx - dy;
        newB[i - 1] = dy - slopes[i] * dx;
    }
    knot_x = x;
    knot_y = y;
    a = std::move(newA);
    b = std::move(newB);
    last_index = 0;
}

void CubicSpline::checkFitted() const {
    if (a.empty()) {
        throw std::runtime_error("Fit must be called before you can evaluate.");
    }
}

int CubicSpline::nextIntervalIndex(float x) {
    // The cursor only moves forward, so a point below the previous one is refused even
    // when it still lies in the current interval.
    if (x < knot_x[last_index] || x < last_x) {
        throw std::invalid_argument("The X values to evaluate must be sorted.");
    }
    const int lastInterval = static_cast<int>(knot_x.size()) - 2;
    while (last_index < lastInterval && knot_x[last_index + 1] < x) {
        ++last_index;
    }
    last_x = x;
    return last_index;
}

float CubicSpline::evaluateInterval(int j, bool debug, float x) const {
    const float dx = knot_x[j + 1] - knot_x[j];
    const float t = (x - knot_x[j]) / dx;
    const float u = 1.0f - t;
    const float y = u * knot_y[j] + t * knot_y[j + 1] + t * u * (u * a[j] + t * b[j]);
    if (debug) {
        std::wcout << L"xs = " << x << L", j = " << j << L", t = " << t << std::endl;
    }
    return y;
}

std::vector<float> CubicSpline::Evaluate(const std::vector<float>& xs, bool debug) {
    checkFitted();
    last_index = 0;
    last_x = -std::numeric_limits<float>::infinity();
    std::vector<float> out(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        const int j = nextIntervalIndex(xs[i]);
        out[i] = evaluateInterval(j, debug, xs[i]);
    }
    return out;
}

std::vector<float> CubicSpline::EvaluateSlope(const std::vector<float>& xs) {
    checkFitted();
    last_index = 0;
    last_x = -std::numeric_limits<float>::infinity();
    std::vector<float> out(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        const int j = nextIntervalIndex(xs[i]);
        const float dx = knot_x[j + 1] - knot_x[j];
        const float dy = knot_y[j + 1] - knot_y[j];
        const float t = (xs[i] - knot_x[j]) / dx;
        const float u = 1.0f - t;
        out[i] = dy / dx + (1.0f - 2.0f * t) * (u * a[j] + t * b[j]) / dx + t * u * (b[j] - a[j]) / dx;
    }
    return out;
}

std::vector<float> CubicSpline::FitAndEvaluate(const std::vector<float>& x, const std::vector<float>& y,
                                               const std::vector<float>& xs, bool debug, float startSlope,
                                               float endSlope) {
    Fit(x, y, startSlope, endSlope);
    return Evaluate(xs, debug);
}

std::vector<float> CubicSpline::Interpolate(const std::vector<float>& x, const std::vector<float>& y,
                                            const std::vector<float>& xs, bool debug, float startSlope,
                                            float endSlope) {
    CubicSpline spline;
    return spline.FitAndEvaluate(x, y, xs, debug, startSlope, endSlope);
}

void CubicSpline::normalizeDirection(float& dx, float& dy) {
    if (std::fabs(dx) > FLT_MAX || std::fabs(dy) > FLT_MAX) {
        dx = std::numeric_limits<float>::quiet_NaN();
        dy = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > FLT_EPSILON) {
        dx /= length;
        dy /= length;
    }
}

void CubicSpline::FitParametricCurve(const std::vector<float>& x, const std::vector<float>& y, int nOutputPoints,
                                     std::vector<float>& xs, std::vector<float>& ys, float firstDx, float firstDy,
                                     float lastDx, float lastDy) {
    if (nOutputPoints < 1) {
        throw std::invalid_argument("A parametric curve needs at least one output point.");
    }
    if (x.size() < 2 || x.size() != y.size()) {
        throw std::invalid_argument("A spline needs at least two knots and one y value per x value.");
    }
    const size_t n = x.size();
    std::vector<float> dist(n);
    dist[0] = 0.0f;
    for (size_t i = 1; i < n; ++i) {
        const float ddx = x[i] - x[i - 1];
        const float ddy = y[i] - y[i - 1];
        dist[i] = dist[i - 1] + std::sqrt(ddx * ddx + ddy * ddy);
    }
    const float total = dist[n - 1];
    const float dt = total / static_cast<float>(nOutputPoints - 1);
    std::vector<float> t(nOutputPoints);
    t[0] = 0.0f;
    for (int i = 1; i < nOutputPoints; ++i) {
        t[i] = t[i - 1] + dt;
    }
    normalizeDirection(firstDx, firstDy);
    normalizeDirection(lastDx, lastDy);

    CubicSpline xSpline;
    std::vector<float> newXs = xSpline.FitAndEvaluate(dist, x, t, false, firstDx / dt, lastDx / dt);
    CubicSpline ySpline;
    std::vector<float> newYs = ySpline.FitAndEvaluate(dist, y, t, false, firstDy / dt, lastDy / dt);
    xs = std::move(newXs);
    ys = std::move(newYs);
}

} // namespace osc::jitter
