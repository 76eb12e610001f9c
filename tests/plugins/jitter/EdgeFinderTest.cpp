#include "plugins/jitter/EdgeFinder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

std::vector<double> Find(const std::vector<float>& s, EdgeInterpolation mode = EdgeInterpolation::Linear)
{
    return EdgeFinder::FindEdges(s.data(), static_cast<std::int64_t>(s.size()), mode, 1.0f, 0.0f, 0.7f, 0.3f, 0.5f);
}

std::vector<float> Square(std::size_t n, std::size_t half)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = (i / half) % 2 ? 1.0f : 0.0f;
    return s;
}

TEST(EdgeFinder, SquareWaveEdgesLieBetweenTheSamples)
{
    const std::vector<double> e = Find(Square(100, 10));
    ASSERT_EQ(e.size(), 9u);
    for (std::size_t k = 0; k < e.size(); ++k) EXPECT_DOUBLE_EQ(e[k], 9.5 + 10.0 * k) << k;

    const std::vector<float> single = EdgeFinder::FindEdgesSingle(Square(100, 10), 1.0f, 0.0f, 0.7f, 0.3f, 0.5f);
    ASSERT_EQ(single.size(), 9u);
    EXPECT_FLOAT_EQ(single[3], 39.5f);
}

TEST(EdgeFinder, TransitionShapes)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        std::vector<double> edges;
    } cases[] = {
        // Up at 2.5, down at 3.5 (not counted for a rising edge), up at 4.5.
        {"noisy rising transition", {0, 0, 0.4f, 0.6f, 0.45f, 0.55f, 1, 1}, {3.5}},
        {"glitch short of the far threshold", {0, 0, 0.6f, 0, 0, 0, 1, 1}, {5.5}},
        {"record starting high", {1, 1, 1, 0, 0, 0, 1, 1, 1}, {5.5}},
        {"transition cut off by the end", {0, 0, 0, 0.4f, 0.6f}, {3.5}},
        {"flat", {0.5f, 0.5f, 0.5f}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.samples), c.edges) << c.name;
}

TEST(EdgeFinder, ThresholdOutsideTheSwingOrTooFewSamplesGiveNothing)
{
    const std::vector<float> s = Square(40, 10);
    EXPECT_TRUE(EdgeFinder::FindEdges(s.data(), 40, EdgeInterpolation::Linear, 1, 0, 1.4f, 1.0f, 1.2f).empty());
    EXPECT_TRUE(EdgeFinder::FindEdges(s.data(), 40, EdgeInterpolation::Linear, 1, 0, 0.2f, -0.2f, -0.1f).empty());
    EXPECT_TRUE(EdgeFinder::FindEdges(s.data(), 1, EdgeInterpolation::Linear, 1, 0, 0.7f, 0.3f, 0.5f).empty());
    EXPECT_TRUE(EdgeFinder::FindEdgesSingle({0.0f}, 1, 0, 0.7f, 0.3f, 0.5f).empty());
}

// The spline through four samples follows a coarsely sampled curve better than a chord.
// The sine is lifted so the threshold crosses it where it bends (sin = -1/2).
TEST(EdgeFinder, SplineRefinementFollowsCurvedTransitions)
{
    const double period = 9.3;
    const double phase = 0.37;
    std::vector<float> s(200);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(0.75 + 0.5 * std::sin(2 * M_PI * (static_cast<double>(i) - phase) / period));
    }
    // Crossings at phase + period * (-1/12 + k) (rising) and (7/12 + k) (falling).
    auto truthNear = [&](double t) {
        double best = 1e9;
        for (double f : {-1.0 / 12.0, 7.0 / 12.0}) {
            const double c = phase + period * (f + std::round((t - phase) / period - f));
            if (std::abs(c - t) < std::abs(best - t)) best = c;
        }
        return best;
    };
    const auto linear = Find(s, EdgeInterpolation::Linear);
    const auto spline = Find(s, EdgeInterpolation::Spline);
    ASSERT_EQ(linear.size(), spline.size());
    ASSERT_GT(linear.size(), 20u);
    double linearError = 0;
    double splineError = 0;
    for (std::size_t k = 1; k + 1 < linear.size(); ++k) {
        const double truth = truthNear(linear[k]);
        linearError = std::max(linearError, std::abs(linear[k] - truth));
        splineError = std::max(splineError, std::abs(spline[k] - truth));
    }
    EXPECT_LT(splineError, linearError / 4);
    EXPECT_LT(splineError, 0.01);
}

// Positions far into a long record keep their fraction.
TEST(EdgeFinder, EdgesFarIntoTheRecordKeepTheirFraction)
{
    const std::size_t offset = 10000000;
    std::vector<float> s(offset + 40, 0.0f);
    for (std::size_t i = offset + 10; i < offset + 20; ++i) s[i] = 1.0f;
    s[offset + 10] = 0.75f;  // crossing at offset + 9 + 2/3
    const auto e = Find(s);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_NEAR(e[0], offset + 9 + 2.0 / 3.0, 1e-5);
    EXPECT_NEAR(e[1], offset + 19.5, 1e-5);
}

} // namespace
} // namespace osc::jitter
