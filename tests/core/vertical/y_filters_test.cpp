// Filter tables and fitting functions of the front-end code.
#include "core/vertical/y_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

TEST(EresFilter, EveryLevelIsSymmetricWithUnityGain) {
    struct Span {
        int first, last;
    };
    const Span spans[6] = {{58, 59}, {56, 60}, {54, 63}, {47, 70}, {33, 83}, {0, 116}};
    for (int level = 1; level <= 6; ++level) {
        const double* t = get_eres_filter(level);
        ASSERT_NE(t, nullptr) << level;
        EXPECT_EQ(std::accumulate(t, t + kEresTaps, 0.0), 32768.0) << level;
        const Span s = spans[level - 1];
        for (int i = 0; i < kEresTaps; ++i) {
            EXPECT_EQ(t[i] != 0.0, i >= s.first && i <= s.last) << level << " tap " << i;
            EXPECT_EQ(
                t[i],
                t[s.first + s.last - i < kEresTaps && s.first + s.last - i >= 0 ? s.first + s.last - i : i])
                << level << " tap " << i;
        }
    }
    EXPECT_EQ(get_eres_filter(2)[58], 10860.0);
    EXPECT_EQ(get_eres_filter(6)[58], 666.0);
    EXPECT_EQ(get_eres_filter(0), nullptr);
    EXPECT_EQ(get_eres_filter(7), nullptr);
}

TEST(WindowedSinc, HammingOf15TapsIsSymmetricAboutTheMiddle) {
    double out[17];
    std::fill(std::begin(out), std::end(out), 99.0);
    make_windowed_sinc(-1, out, kSincHamming, 0.0);
    EXPECT_EQ(out[0], 99.0) << "N < 0 writes nothing";

    make_windowed_sinc(15, out, kSincHamming, 0.0);
    EXPECT_NEAR(out[0], -0.0033953, 5e-8);
    EXPECT_NEAR(out[0], 0.08 * std::sin(-7.5 * M_PI) / (-7.5 * M_PI), 1e-15);
    for (int i = 0; i <= 15; ++i)
        EXPECT_NEAR(out[i], out[15 - i], 1e-15) << i;
    EXPECT_EQ(out[16], 99.0);
}

TEST(WindowedSinc, EvenLengthKeepsTheWindowAtTheCentreAndEveryTypeIsFinite) {
    double out[17];
    for (int type : {0, 1, 2, 3, 4, 9}) {
        make_windowed_sinc(16, out, type, 0.0);
        for (double v : out)
            EXPECT_TRUE(std::isfinite(v)) << type;
    }
    make_windowed_sinc(16, out, kSincBlackman, 0.0);
    EXPECT_NEAR(out[8], 0.42 - 0.5 * std::cos(M_PI) + 0.08 * std::cos(2 * M_PI), 1e-15);
    make_windowed_sinc(16, out, kSincKaiser, 0.0);
    EXPECT_NEAR(out[8], bessel_i0(2.5) / 3.2898391723912908, 1e-12);
}

TEST(WindowedSinc, SingleTapIsTheShiftedSinc) {
    // One tap: no window can be formed over it, the tap is sinc(-x).
    for (int type : {0, 1, 2, 3, 4}) {
        double out[1] = {99.0};
        make_windowed_sinc(0, out, type, 0.25);
        EXPECT_NEAR(out[0], std::sin(-0.25 * M_PI) / (-0.25 * M_PI), 1e-15) << type;
    }
}

TEST(FitLine, SteepLineIsRefittedWithTheAxesSwapped) {
    const float x[] = {0, 1, 2}, y[] = {0, 2, 4};
    float k = 0, b = 7;
    EXPECT_EQ(fit_line(x, y, 3, &k, &b), 1);
    EXPECT_FLOAT_EQ(k, 2.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);

    const float x2[] = {0, 10, 20, 30}, y2[] = {5, 10, 15, 20};
    EXPECT_EQ(fit_line(x2, y2, 4, &k, &b), 1);
    EXPECT_FLOAT_EQ(k, 0.5f);
    EXPECT_FLOAT_EQ(b, 5.0f);
}

TEST(FitLine, DegenerateInputsReturnZero) {
    const float same[] = {3, 3, 3}, y[] = {1, 2, 3};
    float k = 0, b = 7;
    EXPECT_EQ(fit_line(same, y, 3, &k, &b), 0);
    EXPECT_EQ(k, 1.0f);
    EXPECT_EQ(b, 7.0f) << "intercept untouched";
    k = 5;
    EXPECT_EQ(fit_line(same, y, 1, &k, &b), 0);
    EXPECT_EQ(k, 5.0f) << "nothing written";
}

TEST(MaxGap, MiddleOfTheWidestGapAmongReadingsAndEdges) {
    struct Case {
        const char* name;
        std::vector<float> x, y;
        float a, b;
        float want, want_gap;
    };
    const Case cases[] = {
        {"inner gap", {10, 20, 100}, {100, 200, 1000}, 0, 1100, 60, 800},
        {"unsorted input", {100, 10, 20}, {1000, 100, 200}, 0, 1100, 60, 800},
        // Lower edge 900 wins: x[0] - e h / 2 with h = (10 - 100) / (100 - 1000) = 0.1.
        {"lower edge", {10, 20, 100}, {1000, 1100, 1900}, 100, 2000, 10 - 900 * 0.1f / 2, 900},
        {"upper edge", {10, 20, 100}, {100, 200, 1000}, 100, 3000, 100 + 2000 * 0.1f / 2, 2000},
        // Every inner gap truncates to 0 and the edges are no wider: the first pair.
        {"no whole gap", {1, 2, 3}, {10.2f, 10.5f, 10.9f}, 10.2f, 10.9f, 1.5f, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> x = c.x, y = c.y;
        float gap = -1;
        EXPECT_FLOAT_EQ(find_max_gap_xMid(x.data(), y.data(), int(x.size()), &gap, c.a, c.b), c.want)
            << c.name;
        EXPECT_FLOAT_EQ(gap, c.want_gap) << c.name;
    }
    float x1[] = {1}, y1[] = {1};
    EXPECT_EQ(find_max_gap_xMid(x1, y1, 1, nullptr, 0, 1), -1.0f);
}
