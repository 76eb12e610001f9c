#include "plugins/jitter/RadixFft.h"
#include "plugins/jitter/WindowFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using namespace osc::jitter;

constexpr double kPi = 3.14159265358979323846;

ComplexList realList(const std::vector<double>& v) {
    ComplexList out;
    for (double x : v) {
        out.emplace_back(x, 0.0);
    }
    return out;
}

TEST(Fft, ImpulseOnesAndPairs) {
    const ComplexList impulse = ForwardFft(realList({1, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(impulse.size(), 8u);
    for (const auto& bin : impulse) {
        EXPECT_NEAR(bin.real(), 1.0, 1e-7);
        EXPECT_NEAR(bin.imag(), 0.0, 1e-7);
    }
    const ComplexList ones = ForwardFft(realList(std::vector<double>(8, 1.0)));
    EXPECT_NEAR(ones[0].real(), 8.0, 1e-6);
    for (size_t k = 1; k < 8; ++k) {
        EXPECT_NEAR(std::abs(ones[k]), 0.0, 1e-6) << k;
    }
    const ComplexList pair = ForwardFft(realList({3, 5}));
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], std::complex<double>(8, 0));
    EXPECT_EQ(pair[1], std::complex<double>(-2, 0));
}

TEST(Fft, CosineLandsInItsTwoBinsAndInverseIsTwiceTheInput) {
    std::vector<double> x(16);
    for (int n = 0; n < 16; ++n) {
        x[n] = std::cos(2 * kPi * 3 * n / 16);
    }
    const ComplexList X = ForwardFft(realList(x));
    ASSERT_EQ(X.size(), 16u);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_NEAR(std::abs(X[k]), (k == 3 || k == 13) ? 8.0 : 0.0, 1e-5) << k;
    }
    const ComplexList back = InverseFft(X);
    ASSERT_EQ(back.size(), 16u);
    for (int n = 0; n < 16; ++n) {
        EXPECT_NEAR(back[n].real(), 2 * x[n], 1e-5) << n;
        EXPECT_NEAR(back[n].imag(), 0.0, 1e-5) << n;
    }
}

TEST(Fft, RefusesLengthsItCannotTransform) {
    for (size_t n : {0u, 1u, 3u, 6u, 12u}) {
        EXPECT_TRUE(Fft(ComplexList(n, {1.0, 0.0}), -1).empty()) << n;
        EXPECT_TRUE(InverseFft(ComplexList(n, {1.0, 0.0})).empty()) << n;
    }
    std::vector<float> re{1, 2, 3, 4}, im{0, 0};
    BitReversePermute(re, im);
    EXPECT_EQ(re, (std::vector<float>{1, 2, 3, 4}));
    std::vector<float> im4{5, 6, 7, 8};
    BitReversePermute(re, im4);
    EXPECT_EQ(re, (std::vector<float>{1, 3, 2, 4}));
    EXPECT_EQ(im4, (std::vector<float>{5, 7, 6, 8}));
}

TEST(PowerOfTwo, PaddingAndRounding) {
    EXPECT_EQ(PadToPowerOfTwo({1, 2, 3, 4, 5}, 5), (std::vector<double>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(PadToPowerOfTwo({1, 2, 3, 4, 5}, 4).size(), 5u);
    EXPECT_EQ(PadToPowerOfTwo({1, 2, 3, 4, 5, 6, 7, 8, 9}, 4), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(PadToPowerOfTwo({}, 1).size(), 1u);

    struct Case {
        int n, next;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{-5, 1}, Case{5, 8}, Case{1024, 1024}, Case{1025, 2048},
                          Case{(1 << 30) + 1, 1 << 30}, Case{0x7fffffff, 1 << 30}}) {
        EXPECT_EQ(NextPowerOfTwo(c.n), c.next) << c.n;
    }
    EXPECT_TRUE(IsPowerOfTwo(0));
    EXPECT_TRUE(IsPowerOfTwo(64));
    EXPECT_FALSE(IsPowerOfTwo(65));
}

void expectWindow(const std::vector<float>& got, const std::vector<double>& want, double tol, const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], tol) << name << " [" << i << "]";
    }
}

TEST(Windows, ShapesOfTheTable) {
    expectWindow(MakeWindow(5, WindowHann), {0, 0.5, 1, 0.5, 0}, 1e-7, "Hann");
    expectWindow(MakeWindow(5, WindowHamming), {0.08, 0.54, 1, 0.54, 0.08}, 1e-7, "Hamming");
    expectWindow(MakeWindow(4, 9), {1, 1, 1, 1}, 0, "unknown type");
    expectWindow(MakeWindow(3, -2), {1, 1, 1}, 0, "negative type");
    expectWindow(MakeKaiserWindow(3), {0.005931, 1, 0.005931}, 1e-6, "Kaiser");
    expectWindow(MakeWindow(3, WindowKaiser), {0.005931, 1, 0.005931}, 1e-6, "Kaiser by type");
    expectWindow(MakeGaussianWindow(4, 2.5f), {0.04394, 1, 0.04394, 3.7e-6}, 1e-5, "Gaussian");
    EXPECT_TRUE(std::isnan(MakeWindow(1, WindowHann)[0]));
    EXPECT_EQ(MakeWindow(1, WindowRectangular)[0], 1.0f);
    EXPECT_TRUE(MakeWindow(0, WindowBlackman).empty());
    EXPECT_THROW(MakeWindow(-1, WindowHann), std::length_error);
    EXPECT_THROW(MakeGaussianWindow(-3, 2.5f), std::length_error);
}

TEST(Windows, SpecialFunctions) {
    EXPECT_EQ(BesselI0(0.0f), 1.0f);
    EXPECT_NEAR(BesselI0(7.0f), 168.5939085, 168.6 * 1e-6);
    EXPECT_EQ(Factorial(0), 1.0f);
    EXPECT_EQ(Factorial(5), 120.0f);
    EXPECT_EQ(Factorial(-3), -3.0f);
    EXPECT_EQ(RectangularWeight(-4.0f), 1.0f);
}

} // namespace
