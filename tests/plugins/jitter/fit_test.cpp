#include "plugins/jitter/FitPrimitives.h"
#include "plugins/jitter/QuadraticFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using namespace osc::jitter;

TEST(Invert3x3, InvertsDiagonalAndGeneralMatrices) {
    const Matrix3x3 inv = Invert3x3({{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}});
    const double want[3] = {0.5, 0.25, 0.125};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_DOUBLE_EQ(inv[r][c], r == c ? want[r] : 0.0) << r << "," << c;
        }
    }
    // A general matrix times its inverse is the identity.
    const Matrix3x3 m{{{4, 7, 2}, {3, 6, 1}, {2, 5, 3}}};
    const Matrix3x3 mi = Invert3x3(m);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double v = m[r][0] * mi[0][c] + m[r][1] * mi[1][c] + m[r][2] * mi[2][c];
            EXPECT_NEAR(v, r == c ? 1.0 : 0.0, 1e-12);
        }
    }
}

TEST(Invert3x3, DividesByTheSinglePrecisionDeterminant) {
    // det = 1 + 1e-9 rounds to 1.0f, so every cofactor is divided by exactly 1.
    const Matrix3x3 inv = Invert3x3({{{1 + 1e-9, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    EXPECT_EQ(inv[0][0], 1.0);
    EXPECT_EQ(inv[1][1], 1.0 + 1e-9);
    EXPECT_TRUE(std::isinf(Invert3x3(Matrix3x3{})[0][0]) || std::isnan(Invert3x3(Matrix3x3{})[0][0]));
}

TEST(FitWeightedParabola, RecoversAnExactParabolaWhateverTheStretch) {
    std::vector<float> squares(10);
    for (int i = 0; i < 10; ++i) {
        squares[i] = static_cast<float>(i * i);
    }
    for (int start : {0, 5}) {
        const Parabola p = FitWeightedParabola(squares, 10, start);
        EXPECT_NEAR(p.a, 100.0, 0.05) << "start " << start;
        EXPECT_NEAR(p.b, 0.0, 0.05) << "start " << start;
        EXPECT_NEAR(p.c, 0.0, 0.02) << "start " << start;
    }
    const Parabola none = FitWeightedParabola(squares, 4, 4);
    EXPECT_TRUE(std::isnan(none.a) && std::isnan(none.b) && std::isnan(none.c));
    EXPECT_THROW(FitWeightedParabola(squares, 3, 4), std::length_error);
    EXPECT_THROW(FitWeightedParabola(squares, 11, 0), std::out_of_range);
    EXPECT_THROW(FitWeightedParabola(squares, 5, -1), std::out_of_range);
}

TEST(FitParabola, RecoversAnExactParabolaFromTheFirstPoints) {
    const std::vector<double> x{1, 2, 3, 4, 5, 6};
    std::vector<double> y;
    for (double v : x) {
        y.push_back(-v * v + 4 * v - 3);
    }
    y.back() = 1000; // past n, must not count
    const Parabola p = FitParabola(x, y, 5.0f);
    EXPECT_NEAR(p.a, -1.0, 1e-9);
    EXPECT_NEAR(p.b, 4.0, 1e-9);
    EXPECT_NEAR(p.c, -3.0, 1e-9);
    // A count larger than the lists uses what is there.
    const Parabola all = FitParabola({1, 2, 3}, {1, 4, 9}, 50.0f);
    EXPECT_NEAR(all.a, 1.0, 1e-9);
}

TEST(FitLineSingle, FitsAroundTheMeansAndReportsDegenerateFits) {
    const Line line = FitLineSingle({0, 1, 2, 3}, {1, 3, 5, 7}, 4);
    EXPECT_NEAR(line.slope, 2.0f, 1e-6);
    EXPECT_NEAR(line.intercept, 1.0f, 1e-6);

    const float inf = std::numeric_limits<float>::infinity();
    const Line one = FitLineSingle({2}, {5}, 1);
    EXPECT_EQ(one.slope, inf);
    EXPECT_EQ(one.intercept, 0.0f);
    const Line none = FitLineSingle({1, 2}, {1, 2}, 0);
    EXPECT_EQ(none.slope, inf);
    const Line empty = FitLineSingle({}, {}, 3);
    EXPECT_EQ(empty.slope, inf);
    EXPECT_EQ(empty.intercept, 0.0f);
}

TEST(ListPrimitives, ReverseCumulativeSumSliceEraseAndRemoveMean) {
    EXPECT_EQ(ReverseCumulativeSum({0.5, 0.25, 0.25}), (std::vector<double>{1.0, 0.5, 0.25}));
    EXPECT_TRUE(ReverseCumulativeSum({}).empty());

    const std::vector<std::int32_t> four{10, 11, 12, 13};
    EXPECT_EQ(Slice(four, 3, 5), (std::vector<std::int32_t>{13}));
    EXPECT_EQ(Slice(four, 1, 2), (std::vector<std::int32_t>{11, 12}));
    EXPECT_TRUE(Slice(four, 4, 1).empty());
    EXPECT_TRUE(Slice(four, -1, 2).empty());
    EXPECT_TRUE(Slice(four, 0, 0).empty());
    EXPECT_EQ(Slice(std::vector<double>{1.5, 2.5}, 0, 1), (std::vector<double>{1.5}));

    std::vector<std::int32_t> tail = four;
    EraseRange(tail, 2, 2);
    EXPECT_EQ(tail, (std::vector<std::int32_t>{10, 11}));
    std::vector<double> longer{1, 2, 3};
    EraseRange(longer, 1, 10); // cut at the end, nothing past it touched
    EXPECT_EQ(longer, (std::vector<double>{1}));
    EraseRange(longer, 5, 1);
    EXPECT_EQ(longer, (std::vector<double>{1}));

    std::vector<float> v{1, 2, 3};
    RemoveMean(v);
    EXPECT_EQ(v, (std::vector<float>{-1, 0, 1}));
    std::vector<float> nothing;
    RemoveMean(nothing);
    EXPECT_TRUE(nothing.empty());
}

TEST(FindWindowPeak, FindsTheFirstDominatingSample) {
    struct Case {
        const char* name;
        std::vector<int> counts;
        int before, after;
        bool found;
        int index;
    };
    const Case cases[] = {
        {"narrow window", {1, 3, 2, 5, 4, 1}, 1, 1, true, 1},
        {"wide window", {1, 3, 2, 5, 4, 1}, 2, 2, true, 3},
        {"ties count", {2, 2, 2}, 1, 1, true, 1},
        {"shorter than window", {1, 2}, 1, 1, false, 0},
        {"rising only", {1, 2, 3, 4}, 1, 1, false, 0},
        {"negative span", {1, 2, 3}, -1, 1, false, 0},
    };
    for (const Case& c : cases) {
        int index = -7;
        EXPECT_EQ(FindWindowPeak(c.counts, c.before, c.after, index), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

} // namespace
