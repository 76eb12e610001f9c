#include "plugins/jitter/cubicspline/CubicSpline.h"
#include "plugins/jitter/cubicspline/TriDiagonalMatrixF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using osc::jitter::CubicSpline;
using osc::jitter::TriDiagonalMatrixF;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const std::vector<float> kSquareX{0, 1, 2, 3};
const std::vector<float> kSquareY{0, 1, 4, 9};

TEST(TriDiagonalMatrixF, SolvesAndPrintsItsThreeDiagonals) {
    TriDiagonalMatrixF m(3);
    m.set(0, 0, 2);
    m.set(0, 1, 1);
    m.set(1, 0, 1);
    m.set(1, 1, 3);
    m.set(1, 2, 1);
    m.set(2, 1, 1);
    m.set(2, 2, 4);
    // x = (1, 2, 3) -> d = (4, 10, 14)
    const std::vector<float> x = m.solve({4, 10, 14});
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 1.0f, 1e-5);
    EXPECT_NEAR(x[1], 2.0f, 1e-5);
    EXPECT_NEAR(x[2], 3.0f, 1e-5);

    EXPECT_EQ(m.toString("1", "> "), "> 2.0, 1.0, 0.0\n> 1.0, 3.0, 1.0\n> 0.0, 1.0, 4.0\n");
    EXPECT_EQ(TriDiagonalMatrixF().toString("2", "# "), "# 0x0 Matrix");
    EXPECT_THROW(m.toString("two", ""), std::invalid_argument);
    EXPECT_THROW(m.toString("99999999999", ""), std::out_of_range);
}

TEST(TriDiagonalMatrixF, RefusesElementsOffTheDiagonalsAndBadRightHandSides) {
    TriDiagonalMatrixF m(3);
    EXPECT_THROW(m.set(0, 2, 1.0f), std::invalid_argument);
    EXPECT_THROW(m.set(3, 3, 1.0f), std::out_of_range);
    EXPECT_EQ(m(5, 5), 0.0f);
    EXPECT_THROW(m.solve({}), std::invalid_argument);
    EXPECT_THROW(m.solve({1, 2}), std::invalid_argument);
    EXPECT_THROW(TriDiagonalMatrixF().solve({}), std::invalid_argument);
}

TEST(CubicSpline, NaturalSplineReproducesItsKnotsWithInnerKnotsOnTheLeftInterval) {
    CubicSpline spline(kSquareX, kSquareY, kNaN, kNaN);
    const std::vector<float> y = spline.Evaluate({0, 1, 2, 3});
    ASSERT_EQ(y.size(), 4u);
    for (size_t i = 0; i < y.size(); ++i) {
        EXPECT_NEAR(y[i], kSquareY[i], 1e-5) << "knot " << i;
    }
    // An inner knot is evaluated at t = 1 of the interval on its left.
    testing::internal::CaptureStdout();
    spline.Evaluate({1, 2}, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("xs = 1, j = 0, t = 1"), std::string::npos) << log;
    EXPECT_NE(log.find("xs = 2, j = 1, t = 1"), std::string::npos) << log;
}

TEST(CubicSpline, ClampedStartForcesTheSlope) {
    CubicSpline spline(kSquareX, kSquareY, 0.0f, kNaN);
    EXPECT_NEAR(spline.EvaluateSlope({0.0f})[0], 0.0f, 1e-6);
    CubicSpline both(kSquareX, kSquareY, 0.0f, 6.0f);
    // x^2 with its true end slopes is reproduced between the knots too.
    EXPECT_NEAR(both.Evaluate({1.5f})[0], 2.25f, 1e-5);
    EXPECT_NEAR(both.EvaluateSlope({3.0f})[0], 6.0f, 1e-5);
}

TEST(CubicSpline, RefusesUnsortedOrEarlyPointsAndMissingFit) {
    CubicSpline spline(kSquareX, kSquareY, kNaN, kNaN);
    try {
        spline.Evaluate({2, 1});
        FAIL() << "unsorted points accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The X values to evaluate must be sorted.");
    }
    EXPECT_THROW(spline.Evaluate({-0.5f}), std::invalid_argument);
    EXPECT_THROW(spline.EvaluateSlope({2, 1}), std::invalid_argument);

    CubicSpline empty;
    try {
        empty.Evaluate({1});
        FAIL() << "evaluation before fit accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Fit must be called before you can evaluate.");
    }
}

TEST(CubicSpline, ExtrapolatesPastTheLastKnot) {
    // With both true end slopes the last interval's cubic is x^2 itself.
    CubicSpline spline(kSquareX, kSquareY, 0.0f, 6.0f);
    EXPECT_NEAR(spline.Evaluate({4.0f})[0], 16.0f, 1e-4);
}

TEST(CubicSpline, RefusesTooFewKnotsAndUnequalLengthsAndKeepsItsFit) {
    CubicSpline spline(kSquareX, kSquareY, kNaN, kNaN);
    EXPECT_THROW(spline.Fit({1}, {1}, kNaN, kNaN), std::invalid_argument);
    EXPECT_THROW(spline.Fit({}, {}, kNaN, kNaN), std::invalid_argument);
    EXPECT_THROW(spline.Fit({0, 1, 2}, {0, 1}, kNaN, kNaN), std::invalid_argument);
    EXPECT_NEAR(spline.Evaluate({2})[0], 4.0f, 1e-5);
    EXPECT_THROW(CubicSpline::Interpolate({0, 1}, {0}, {0.5f}, false, kNaN, kNaN), std::invalid_argument);
}

TEST(CubicSpline, NormalizeDirection) {
    struct Case {
        const char* name;
        float dx, dy, wantX, wantY;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"three-four", 3, 4, 0.6f, 0.8f},
        {"zero kept", 0, 0, 0, 0},
        {"tiny kept", 1e-8f, 0, 1e-8f, 0},
        {"infinite", inf, 1, kNaN, kNaN},
        {"NaN passes", kNaN, 1, kNaN, 1},
    };
    for (const Case& c : cases) {
        float dx = c.dx, dy = c.dy;
        CubicSpline::normalizeDirection(dx, dy);
        if (std::isnan(c.wantX)) {
            EXPECT_TRUE(std::isnan(dx)) << c.name;
        } else {
            EXPECT_NEAR(dx, c.wantX, 1e-7) << c.name;
        }
        if (std::isnan(c.wantY)) {
            EXPECT_TRUE(std::isnan(dy)) << c.name;
        } else {
            EXPECT_NEAR(dy, c.wantY, 1e-7) << c.name;
        }
    }
}

TEST(CubicSpline, ParametricCurveFollowsTheChords) {
    // A straight line from (0,0) to (3,4) sampled at six points.
    std::vector<float> xs, ys;
    CubicSpline::FitParametricCurve({0, 1.5f, 3}, {0, 2, 4}, 6, xs, ys, 3, 4, 3, 4);
    ASSERT_EQ(xs.size(), 6u);
    ASSERT_EQ(ys.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(xs[i], 0.6f * i, 1e-4) << i;
        EXPECT_NEAR(ys[i], 0.8f * i, 1e-4) << i;
    }
    EXPECT_THROW(CubicSpline::FitParametricCurve({0, 1}, {0, 1}, 0, xs, ys, kNaN, kNaN, kNaN, kNaN),
                 std::invalid_argument);
    EXPECT_THROW(CubicSpline::FitParametricCurve({0}, {0}, 4, xs, ys, kNaN, kNaN, kNaN, kNaN),
                 std::invalid_argument);
}

} // namespace
