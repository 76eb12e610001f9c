#include "runtime_utils/wave_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Signed = std::vector<std::int16_t>;
using Unsigned = std::vector<std::uint16_t>;

Signed square(int N, double duty, double phase) {
    Signed s(N);
    osc::wave_square_duty(32767, N, s.data(), duty, phase);
    return s;
}

Signed rotated(Signed s, double phase) {
    osc::wave_rotate_phase(int(s.size()), s.data(), phase);
    return s;
}

struct Example {
    const char* name;
    std::function<void()> check;
};

const Example kExamples[] = {
    {"sine quarter points",
     [] {
         Signed s(4096);
         osc::wave_sine(32767, 4096, s.data());
         EXPECT_EQ(s[0], 0);
         EXPECT_EQ(s[1024], 32767);
         EXPECT_EQ(s[2048], 0);
         EXPECT_EQ(s[3072], -32767);
     }},
    {"unsigned sine centred on half the amplitude",
     [] {
         Unsigned s(1024);
         osc::wave_sine_unsigned(16383, 1024, s.data());
         EXPECT_EQ(s[0], 8191);
         EXPECT_EQ(*std::min_element(s.begin(), s.end()), 0);
         EXPECT_EQ(*std::max_element(s.begin(), s.end()), 16382);
     }},
    {"half square, even and odd length",
     [] {
         Unsigned s(1024);
         osc::wave_half_square(16383, 1024, s.data());
         EXPECT_EQ(std::count(s.begin(), s.begin() + 512, 16383), 512);
         EXPECT_EQ(std::count(s.begin() + 512, s.end(), 0), 512);
         Unsigned odd(5);
         osc::wave_half_square(16383, 5, odd.data());
         EXPECT_EQ(odd, (Unsigned{16383, 16383, 0, 0, 0}));
     }},
    {"ramp up steps by A / (N - 1)",
     [] {
         Unsigned s(1024);
         osc::wave_ramp_up(16383, 1024, s.data());
         EXPECT_EQ(s[1], 16);
         EXPECT_EQ(s[1023], 16368);
     }},
    {"square with duty 25, phase 0 and 90",
     [] {
         Signed s = square(4096, 25, 0);
         EXPECT_EQ(std::count(s.begin(), s.begin() + 1024, 32767), 1024);
         EXPECT_EQ(std::count(s.begin() + 1024, s.end(), -32767), 3072);
         Signed p = square(4096, 25, 90);
         EXPECT_TRUE(std::equal(p.begin(), p.end() - 1024, s.begin() + 1024));
         EXPECT_EQ(p[0], -32767);
     }},
    {"rotation by -90 equals 270, by 360 equals none",
     [] {
         Signed s(4096);
         osc::wave_sine(32767, 4096, s.data());
         EXPECT_EQ(rotated(s, -90), rotated(s, 270));
         EXPECT_EQ(rotated(s, 360), s);
     }},
    {"noise repeats from call to call",
     [] {
         Signed a(4096), b(4096);
         osc::wave_noise(32767, 4096, a.data());
         osc::wave_noise(32767, 4096, b.data());
         EXPECT_EQ(a, b);
     }},
    {"ramp with symmetry 100 rises over N - 2 samples",
     [] {
         for (int N : {3, 4096}) {
             Signed s(N);
             osc::wave_ramp_symmetry(32767, N, s.data(), 100.0f, 0);
             EXPECT_EQ(s[0], -32767) << N;
             EXPECT_EQ(s[N - 2], 0) << N;
             EXPECT_EQ(s[N - 1], -32767) << N;
         }
     }},
};

TEST(WaveSamples, Examples) {
    for (const auto& e : kExamples) {
        SCOPED_TRACE(e.name);
        e.check();
    }
}

TEST(WaveSamples, SymmetricTriangle) {
    Signed s(4096);
    osc::wave_ramp_symmetry(32767, 4096, s.data(), 50.0f, 0);
    EXPECT_EQ(s[0], -32767);
    EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), 2047);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.begin() + 2048));
    EXPECT_TRUE(std::is_sorted(s.rbegin(), s.rbegin() + 2048));
    EXPECT_EQ(s[4095], -32767);
}

TEST(WaveSamples, ExponentialRamps) {
    Unsigned rise(1024), fall(1024);
    osc::wave_exp_rise(16383, 1024, rise.data());
    osc::wave_exp_fall(16383, 1024, fall.data());
    EXPECT_EQ(rise[0], 0);
    EXPECT_EQ(rise[1023], 16366); // 0.999 A
    EXPECT_TRUE(std::is_sorted(rise.begin(), rise.end()));
    EXPECT_EQ(fall[0], 16219); // 0.99 A
    EXPECT_TRUE(std::is_sorted(fall.rbegin(), fall.rend()));
    // The falling wave reaches 0 after about the first 13 % of the period.
    auto first_zero = std::find(fall.begin(), fall.end(), 0) - fall.begin();
    EXPECT_NEAR(double(first_zero) / 1024, 0.13, 0.01);
}

// Lengths for which a slope would divide by zero or index before the buffer leave it alone.
TEST(WaveSamples, TooShortBuffersAreLeftAlone) {
    const std::uint16_t mark = 0xBEEF;
    for (int N : {-1, 0, 1}) {
        SCOPED_TRACE(N);
        Unsigned u(3, mark);
        osc::wave_ramp_up(16383, N, u.data() + 1);
        osc::wave_ramp_down(16383, N, u.data() + 1);
        osc::wave_exp_rise(16383, N, u.data() + 1);
        osc::wave_exp_fall(16383, N, u.data() + 1);
        EXPECT_EQ(u, Unsigned(3, mark));
        Signed s(3, std::int16_t(mark));
        osc::wave_ramp_symmetry(32767, N, s.data() + 1, 30.0f, 45);
        EXPECT_EQ(s, Signed(3, std::int16_t(mark)));
    }
    Signed one{7};
    osc::wave_noise(32767, 1, one.data());
    EXPECT_EQ(one[0], 0);
}

TEST(WaveSamples, OutOfRangeDutyAndPhase) {
    Signed high = square(100, 150, 0), low = square(100, -20, 0), nan_duty = square(100, NAN, 0);
    EXPECT_EQ(high, square(100, 100, 0));
    EXPECT_EQ(low, square(100, 0, 0));
    EXPECT_EQ(nan_duty, low);
    Signed base = square(100, 30, 0);
    EXPECT_EQ(square(100, 30, NAN), base);
    EXPECT_EQ(square(100, 30, INFINITY), base);
    EXPECT_EQ(square(100, 30, 1e300), rotated(base, std::fmod(1e300, 360.0)));
    EXPECT_EQ(square(100, 30, 360.0 * 1e12 + 90), square(100, 30, 90));
}

// The noise table follows the C library's rand() sequence from its fixed seed, on a state
// of its own: a caller's sequence goes on undisturbed.
TEST(WaveSamples, NoiseUsesLibrarySequenceOnPrivateState) {
    const int N = 1024, A = 16383;
    std::srand(31415926);
    std::vector<int> r(N);
    for (auto& v : r)
        v = std::int16_t(std::rand() & 0xFFFF);
    const int H = *std::max_element(r.begin(), r.end()), L = *std::min_element(r.begin(), r.end());
    const int half = (H - L) / 2, mid = (H + L) / 2;

    std::srand(77);
    const int first = std::rand();
    std::srand(77);
    Unsigned u(N);
    osc::wave_noise(A, N, u.data());
    EXPECT_EQ(std::rand(), first);

    Signed s(N);
    osc::wave_noise(A, N, s.data());
    for (int i = 0; i < N; ++i) {
        ASSERT_EQ(s[i], (r[i] - mid) * A / half) << i;
        ASSERT_EQ(u[i], std::uint16_t(s[i])) << i;
    }
}

} // namespace
