#include "plugins/jitter/SpectrumEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace osc::jitter;

constexpr double kPiRad = 3.14159265358979323846;

std::vector<double> twoBinSignal() {
    std::vector<double> x(8);
    for (int n = 0; n < 8; ++n) {
        x[n] = 1.0 + std::cos(2 * kPiRad * 2 * n / 8);
    }
    return x;
}

TEST(EstimateSpectrum, AmplitudeDoublesEveryBinIncludingTheFirst) {
    const std::vector<double> a = EstimateSpectrum(twoBinSignal(), WindowRectangular, FormAmplitude, 8, 0, 0, 0);
    ASSERT_EQ(a.size(), 4u);
    const double want[4] = {2, 0, 1, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(a[k], want[k], 1e-6) << k;
    }
    const std::vector<double> dbuv = EstimateSpectrum(twoBinSignal(), WindowRectangular, FormAmplitude, 8, 4, 0, 0);
    EXPECT_NEAR(dbuv[0], 20 * std::log10(2.0) + 120, 1e-4);
    EXPECT_NEAR(dbuv[0], 126.02, 0.005);
    EXPECT_LT(dbuv[1], -100.0); // an empty bin is -inf or far below
}

TEST(EstimateSpectrum, ScalesAndForms) {
    const std::vector<double> x = twoBinSignal();
    struct Case {
        const char* name;
        int form, scale;
        double want; // value of bin 2 (amplitude 1 on the linear scale)
    };
    const double l50 = 16.989699602127075, l50b = 33.97939920425415;
    const Case cases[] = {
        {"dBm", FormAmplitude, 1, -l50 + 30},     {"dBuW", FormAmplitude, 2, -l50 + 60},
        {"dBmV", FormAmplitude, 3, 60},           {"dBmA", FormAmplitude, 5, -l50b + 60},
        {"dBuA", FormAmplitude, 6, -l50b + 120},  {"unknown scale", FormAmplitude, 42, 1},
        {"unknown form", 17, 0, 1},               {"power", FormPower, 0, 10 * std::log10(4.0 * 16 / 64 * 10)},
        {"real part", FormRealPart, 0, 1},        {"imaginary part", FormImaginaryPart, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<double> s = EstimateSpectrum(x, WindowRectangular, c.form, 8, c.scale, 0, 0);
        ASSERT_EQ(s.size(), 4u) << c.name;
        EXPECT_NEAR(s[2], c.want, 1e-4) << c.name;
    }
    const std::vector<double> density = EstimateSpectrum(x, WindowRectangular, FormPowerDensity, 8, 0, 0, 10.0f);
    EXPECT_NEAR(density[2], 10 * std::log10(4.0 * 16 / 64), 1e-4);
}

TEST(EstimateSpectrum, SegmentLengthsAndRefusals) {
    const std::vector<double> x(16, 1.0);
    EXPECT_EQ(EstimateSpectrum(x, WindowRectangular, FormAmplitude, 2, 0, 0, 0).size(), 1u);
    EXPECT_EQ(EstimateSpectrum(x, WindowRectangular, FormAmplitude, 6, 0, 0, 0).size(), 3u);
    const WindowedBins padded = SegmentSpectrum(x, WindowHann, 6);
    EXPECT_EQ(padded.bins.size(), 8u);
    EXPECT_NEAR(padded.windowSum, 0 + 0.345491 + 0.904508 + 0.904508 + 0.345491 + 0, 1e-5);

    EXPECT_TRUE(EstimateSpectrum(x, WindowRectangular, FormAmplitude, 1, 0, 0, 0).empty());
    EXPECT_TRUE(EstimateSpectrum(x, WindowRectangular, FormAmplitude, -4, 0, 0, 0).empty());
    EXPECT_TRUE(EstimateSpectrum(x, WindowRectangular, FormAmplitude, 32, 0, 0, 0).empty());
    EXPECT_TRUE(SegmentSpectrum({}, WindowRectangular, 8).bins.empty());

    // A Hann window of two points sums to zero: non-finite values, returned as they are.
    const std::vector<double> zeroSum = EstimateSpectrum(x, WindowHann, FormAmplitude, 2, 0, 0, 0);
    ASSERT_EQ(zeroSum.size(), 1u);
    EXPECT_FALSE(std::isfinite(zeroSum[0]));
}

TEST(PhaseSpectrum, DegreesRadiansAndGroupDelay) {
    const ComplexList bins{{1, 0}, {0, 1}, {-1, 0.0}};
    const std::vector<double> deg = PhaseSpectrum(bins, 0, 0);
    EXPECT_NEAR(deg[1], 90.0, 1e-12);
    EXPECT_NEAR(PhaseSpectrum(bins, 7, 0)[1], 90.0, 1e-12);
    EXPECT_NEAR(PhaseSpectrum(bins, 1, 0)[2], kPiRad, 1e-12);
    const float p = 0.25f;
    const std::vector<double> delay = PhaseSpectrum({{1, 0}, {0, 1}}, 2, p);
    ASSERT_EQ(delay.size(), 2u);
    EXPECT_EQ(delay[0], 0.0);
    EXPECT_NEAR(delay[1], -(kPiRad / 2) / (2 * kPiRad * p), 1e-7);

    const std::vector<float> d = PhaseDegrees({{0.0f, 1.0f}, {-1.0f, 0.0f}});
    EXPECT_NEAR(d[0], 90.0f, 1e-5);
    EXPECT_NEAR(d[1], 180.0f, 1e-5);
}

TEST(ListForms, ScaleUpsampleReshape) {
    std::vector<float> dst{9, 9, 9, 9, 9};
    EXPECT_TRUE(ScaleByPowerOfTwo({1, 2, 3}, dst, 8, 10));
    EXPECT_EQ(dst, (std::vector<float>{4, 8, 12}));
    EXPECT_FALSE(ScaleByPowerOfTwo({1, 2}, dst, 0, 10));
    EXPECT_EQ(dst, (std::vector<float>{1, 2}));
    std::vector<float> same{1, 2};
    EXPECT_TRUE(ScaleByPowerOfTwo(same, same, 1, 0));
    EXPECT_EQ(same, (std::vector<float>{0.5f, 1.0f}));

    EXPECT_EQ(UpsampleLinear({0, 1, 3}, 0, 3, 2), (std::vector<float>{0, 0.5f, 1, 2, 3}));
    EXPECT_EQ(UpsampleLinear({7, 0, 4}, 1, 2, 4), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(UpsampleLinear({5, 6}, 1, 1, 3), (std::vector<float>{6}));
    EXPECT_TRUE(UpsampleLinear({}, 0, 0, 2).empty());
    EXPECT_TRUE(UpsampleLinear({1, 2}, 0, 0, 2).empty());
    EXPECT_TRUE(UpsampleLinear({1, 2}, 1, 2, 2).empty());
    EXPECT_TRUE(UpsampleLinear({1, 2}, -1, 2, 2).empty());
    EXPECT_TRUE(UpsampleLinear({1, 2}, 0, 2, -1).empty());
    EXPECT_THROW(UpsampleLinear({1, 2, 3}, 0, 3, -1), std::length_error);

    const auto rows = ReshapeRows({1.5, 2.5, 3.5, 1e-50}, 2, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(rows[1], (std::vector<float>{0.0f, 0.0f, 0.0f})); // 1e-50 rounds to 0 in single precision
    const auto one = ReshapeRows({1, 2, 3, 4, 5}, 1, 2);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (std::vector<float>{1, 2}));
}

} // namespace
