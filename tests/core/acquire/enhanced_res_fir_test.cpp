// The enhanced-resolution tables and the conversion of designed coefficients into taps
// with an exact unity sum.
#include "core/acquire/enhanced_res_fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

long sum(const std::int16_t* t, int n) {
    return std::accumulate(t, t + n, 0L);
}

TEST(EnhancedResFir, EveryTableIsSymmetricWithUnityGain) {
    for (int level = 1; level <= kFirTables; ++level) {
        const std::int16_t* t = enhanced_res_fir_table(level);
        EXPECT_EQ(sum(t, kFirTaps), kFirUnityGain) << level;
        // Symmetric over its non-zero span (odd spans centre on tap 58, even ones on 58.5).
        int first = 0, last = kFirTaps - 1;
        while (t[first] == 0)
            ++first;
        while (t[last] == 0)
            --last;
        EXPECT_TRUE(first + last == 116 || first + last == 117) << level;
        for (int k = 0; first + k <= last; ++k)
            EXPECT_EQ(t[first + k], t[last - k]) << level << " tap " << first + k;
    }
    EXPECT_EQ(enhanced_res_fir_table(3)[54], 773);
    EXPECT_EQ(enhanced_res_fir_table(3)[58], 5247);
    EXPECT_EQ(enhanced_res_fir_table(3)[53], 0);
    EXPECT_EQ(enhanced_res_fir_table(5)[33], -174);
    EXPECT_EQ(enhanced_res_fir_table(5)[58], 1324);
    EXPECT_EQ(enhanced_res_fir_table(5)[83], -174);
    EXPECT_EQ(enhanced_res_fir_table(6)[58], 666);
    EXPECT_EQ(enhanced_res_fir_table(6)[116], -135);
    EXPECT_EQ(enhanced_res_fir_table(1)[58], 16384);
    // Out-of-range levels use table 1.
    EXPECT_EQ(enhanced_res_fir_table(0), enhanced_res_fir_table(1));
    EXPECT_EQ(enhanced_res_fir_table(9), enhanced_res_fir_table(1));
    EXPECT_EQ(enhanced_res_fir_level(7), 1);
}

TEST(EnhancedResFir, EqualValuesReachExactlyTheTargetAndStaySymmetric) {
    // 32768 / 117 is not whole: no common scale can make equal integers sum to it.
    const std::vector<float> v(kFirTaps, 0.37f);
    std::vector<std::int16_t> out(kFirTaps);
    normalize_coefficients(v.data(), kFirTaps, kFirUnityGain, out.data());
    EXPECT_EQ(sum(out.data(), kFirTaps), kFirUnityGain);
    for (int k = 0; k < kFirTaps; ++k) {
        EXPECT_EQ(out[k], out[kFirTaps - 1 - k]) << k;
        EXPECT_LE(std::abs(out[k] - 280), 1) << k;
    }
}

TEST(EnhancedResFir, DesignedLowPassKeepsItsShapeAndSum) {
    // A windowed sinc as the math module's design would give, in arbitrary units.
    std::vector<float> v(kFirTaps);
    for (int k = 0; k < kFirTaps; ++k) {
        const double x = (k - 58) * 0.05;
        const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        v[static_cast<std::size_t>(k)] =
            static_cast<float>(sinc * (0.54 - 0.46 * std::cos(2 * M_PI * k / 116.0)) * 3.0);
    }
    std::vector<std::int16_t> out(kFirTaps);
    const int steps = normalize_coefficients(v.data(), kFirTaps, kFirUnityGain, out.data());
    EXPECT_GE(steps, 0);
    EXPECT_EQ(sum(out.data(), kFirTaps), kFirUnityGain);
    double total = 0;
    for (float x : v)
        total += x;
    for (int k = 0; k < kFirTaps; ++k)
        EXPECT_NEAR(out[k], v[static_cast<std::size_t>(k)] * kFirUnityGain / total, 2.0) << k;
    // Nothing to scale: all zero, reported.
    const std::vector<float> zero(5, 0.0f);
    std::vector<std::int16_t> z(5, 7);
    EXPECT_EQ(normalize_coefficients(zero.data(), 5, kFirUnityGain, z.data()), -1);
    EXPECT_EQ(z, std::vector<std::int16_t>(5, 0));
}

} // namespace
