#pragma once
// Cubic interpolating spline in slope form, natural or clamped at each end, evaluated
// at sorted abscissas. The edge finder refines threshold crossings with it.
#include <vector>

namespace osc::jitter {

class CubicSpline {
public:
    CubicSpline() = default;
    // Copies and fits; a NaN slope leaves that end natural (zero second derivative).
    CubicSpline(const std::vector<float>& x, const std::vector<float>& y, float startSlope, float endSlope);

    // x strictly increasing. Throws std::invalid_argument for fewer than two knots or x
    // and y of different lengths (the spline then keeps its previous fit).
    void Fit(const std::vector<float>& x, const std::vector<float>& y, float startSlope, float endSlope);

    // Values at xs (non-decreasing; a point on an inner knot belongs to the interval on its
    // left, points past the last knot extrapolate the last interval). Throws
    // std::runtime_error before a fit and std::invalid_argument for unsorted xs or xs
    // below the first knot. With debug set each point's interval goes to std::wcout.
    std::vector<float> Evaluate(const std::vector<float>& xs, bool debug = false);

    // First derivative at xs, same rules as Evaluate.
    std::vector<float> EvaluateSlope(const std::vector<float>& xs);

    std::vector<float> FitAndEvaluate(const std::vector<float>& x, const std::vector<float>& y,
                                      const std::vector<float>& xs, bool debug, float startSlope,
                                      float endSlope);

    static std::vector<float> Interpolate(const std::vector<float>& x, const std::vector<float>& y,
                                          const std::vector<float>& xs, bool debug, float startSlope,
                                          float endSlope);

    // A curve through the points (x[i], y[i]) parameterised by cumulative chord length,
    // sampled at nOutputPoints equally spaced parameters. The end directions are
    // normalised first; a NaN direction leaves that end natural. Throws
    // std::invalid_argument for nOutputPoints < 1 and for the knot errors of Fit.
    static void FitParametricCurve(const std::vector<float>& x, const std::vector<float>& y, int nOutputPoints,
                                   std::vector<float>& xs, std::vector<float>& ys, float firstDx, float firstDy,
                                   float lastDx, float lastDy);

    // Scales (dx, dy) to unit length; an infinite component makes both NaN, a vector
    // shorter than 2^-23 and NaN components are left as they are.
    static void normalizeDirection(float& dx, float& dy);

private:
    void checkFitted() const;
    int nextIntervalIndex(float x);
    float evaluateInterval(int j, bool debug, float x) const;

    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> knot_x;
    std::vector<float> knot_y;
    int last_index = 0;
    float last_x = 0.0f; // the previous abscissa of the running evaluation
};

} // namespace osc::jitter
