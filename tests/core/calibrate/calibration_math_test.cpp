// The arithmetic of the factory and logic-analyzer calibrations on small synthetic captures.
#include "core/calibrate/calibration_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A square of `amp` codes around `mid`, `period` samples long, each lane (index mod 8) with its
// own gain and level error.
std::vector<std::uint16_t> square(int n, int period, double mid, double amp, const double gain[8],
                                  const double level[8]) {
    std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int lane = i % 8;
        const double h = (i % period) < period / 2 ? amp / 2 : -amp / 2;
        v[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::lround(mid + h * gain[lane] + level[lane]));
    }
    return v;
}

TEST(CalibrationMath, SquareLevelsPerLane) {
    const double gain[8] = {1.0, 1.01, 0.99, 1.02, 0.98, 1.0, 1.005, 0.995};
    const double level[8] = {0, 3, -3, 5, -5, 1, -1, 2};
    // Two periods: 25 blocks of n/50 each, those beside an edge left out.
    const std::vector<std::uint16_t> s = square(200000, 100000, 2048, 3000, gain, level);
    float hi[16] = {}, lo[16] = {};
    cali_math::square_levels(8, s.data(), static_cast<int>(s.size()), hi, lo);
    for (int lane = 0; lane < 8; ++lane) {
        SCOPED_TRACE(lane);
        // The sums run over lanes mod 16 of 8-lane data: lanes k and k+8 hold the same lane.
        EXPECT_NEAR(hi[lane] - lo[lane], 3000 * gain[lane], 1.0);
        EXPECT_NEAR((hi[lane] + lo[lane]) / 2, 2048 + level[lane], 1.0);
    }
    // Short captures are not measured.
    float h2[16] = {}, l2[16] = {};
    cali_math::square_levels(8, s.data(), 1000, h2, l2);
    EXPECT_EQ(h2[0], 0.0f);
    EXPECT_EQ(l2[0], 0.0f);
}

// The fit against an independent least-squares fit of the same points by numpy.
TEST(CalibrationMath, SineFitMatchesNumpyLeastSquares) {
    const int N = 4000;
    const double f = 3.0e8, lane_rate = 1.25e9 / 8;
    std::vector<float> c(N), s(N);
    cali_math::fill_sine_tables(c.data(), s.data(), N, f, lane_rate);
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<std::uint16_t> y(N);
    for (int i = 0; i < N; ++i)
        y[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::lround(
            2050 + 1200 * std::cos(2 * M_PI * f * i / lane_rate + 0.7) + noise(gen)));
    float amp = 0, off = 0, ph = 0;
    ASSERT_EQ(cali_math::sine_fit(y.data(), c.data(), s.data(), N, 1, &amp, &off, &ph), 1);
    EXPECT_NEAR(amp, 1200, 1.0);
    EXPECT_NEAR(ph, 0.7, 0.01);

    const std::string data = ::testing::TempDir() + "sine_fit_points.txt";
    {
        std::ofstream o(data);
        for (int i = 0; i < N; ++i)
            o << c[static_cast<std::size_t>(i)] << ' ' << s[static_cast<std::size_t>(i)] << ' '
              << y[static_cast<std::size_t>(i)] << '\n';
    }
    const std::string cmd = "/usr/bin/python3 -c \"import numpy as n; d=n.loadtxt('" + data +
                            "'); M=n.c_[d[:,0],d[:,1],n.ones(len(d))]; a,b,o=n.linalg.lstsq(M,d[:,2],rcond=None)[0]; "
                            "print(n.hypot(a,b), o, n.arctan2(-b,a))\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    double na = 0, no = 0, nph = 0;
    const int got = std::fscanf(p, "%lf %lf %lf", &na, &no, &nph);
    pclose(p);
    if (got != 3)
        GTEST_SKIP() << "python3-numpy is not installed";
    EXPECT_NEAR(amp, na, 1e-3 * na);
    EXPECT_NEAR(off, no, 0.05);
    EXPECT_NEAR(ph, nph, 1e-4);
}

TEST(CalibrationMath, SineFitOfAFlatInputIsDegenerate) {
    const int N = 100;
    std::vector<float> c(N), s(N);
    cali_math::fill_sine_tables(c.data(), s.data(), N, 3.0e8, 1.25e9 / 8);
    std::vector<std::uint16_t> y(N, 2048);
    float amp = 1, off = 1, ph = 1;
    EXPECT_EQ(cali_math::sine_fit(y.data(), c.data(), s.data(), N, 1, &amp, &off, &ph), 0);
    EXPECT_EQ(amp, 0.0f);
}

// Spans of two populated levels: 99 codes apart is no signal, 100 is.
TEST(CalibrationMath, LevelSpanThresholdsAndTheQuietInputThatWraps) {
    struct Case {
        const char* name;
        std::uint16_t a, b;
        int span8, span12;
    };
    const Case cases[] = {
        {"99 apart", 256, 355, 99, 99},
        {"100 apart", 256, 356, 100, 100},
        // A quiet input around 2048 falls into bins 0 and 255 of the low byte.
        {"quiet at 2048", 2047, 2048, 255, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> v(1000, c.a);
        for (std::size_t i = 0; i < v.size(); i += 2)
            v[i] = c.b;
        v.push_back(0xFFFF);
        EXPECT_EQ(cali_math::level_span(v.data(), static_cast<int>(v.size())), c.span8);
        EXPECT_EQ(cali_math::level_span12(v.data(), static_cast<int>(v.size())), c.span12);
    }
}

TEST(CalibrationMath, PhaseStartPointFindsTheSecondRisingEdgeOrSkips2000) {
    // A square of period 200 starting high: past the high, over the low, to the rising
    // crossing at 100, over the high stretch to 200 (one step further), to the crossing at 300.
    std::vector<std::uint16_t> sq(5000);
    for (std::size_t i = 0; i < sq.size(); ++i)
        sq[i] = (i % 200) < 100 ? 3000 : 1000;
    int skip = 0;
    // Edges: high 0..99, low 100..199: the first scan ends at 100, the second finds the
    // next high at 200, the third the low at 300, one step on is 304, the last scan ends at 400.
    EXPECT_EQ(cali_math::phase_start_point(sq.data(), static_cast<int>(sq.size()), &skip), 400);
    EXPECT_EQ(skip, 800);
    // No edge in the first 1000 samples.
    std::vector<std::uint16_t> flat(5000, 3000);
    EXPECT_EQ(cali_math::phase_start_point(flat.data(), static_cast<int>(flat.size()), &skip), 1000);
    EXPECT_EQ(skip, 2000);
}

TEST(CalibrationMath, CountLevelBitsPerGroup) {
    // D0..D3 stay high, D4 toggles, D5..D7 stay low; D8..D15 all low but D15 once high.
    const std::uint32_t w[] = {0x000F, 0x001F, 0x800F, 0x000F};
    int hl = 0, ll = 0, hh = 0, lh = 0;
    cali_math::count_level_bits(w, 0, 4, &hl, &ll, &hh, &lh);
    EXPECT_EQ(hl, 5);  // D0..D4 seen high
    EXPECT_EQ(ll, 4);  // D4..D7 seen low
    EXPECT_EQ(hh, 1);
    EXPECT_EQ(lh, 8);
}

// Lane time offsets of a sine with known per-lane skews, whatever sample the fit starts at:
// its start point is a multiple of 4, and at 100 MHz half of the starts are at lane 4.
TEST(CalibrationMath, LaneOffsetsFindTheSkews) {
    const double fs = 1.25e9;
    const double skew[8] = {3e-12, 12e-12, -8e-12, 20e-12, 5e-12, -15e-12, 0, 30e-12};
    const int n = 400000;
    std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
    bool started_at[2] = {false, false};
    for (const double f : {3.0e8, 1.0e8}) {
        for (int shift = 0; shift < 12; ++shift) {
            SCOPED_TRACE(::testing::Message() << f << " Hz, shift " << shift);
            for (int i = 0; i < n; ++i) {
                const double t = i / fs + skew[i % 8];
                v[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
                    std::lround(2048 + 1500 * std::sin(2 * M_PI * (f * t + shift / 12.0))));
            }
            int skip = 0;
            started_at[(cali_math::phase_start_point(v.data(), n, &skip) % 8) / 4] = true;
            double d[8];
            float ph[8], off[8];
            ASSERT_TRUE(cali_phase::lane_offsets(v.data(), n, fs, f, d, ph, off));
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(d[k], skew[k] - skew[0], 0.5e-12) << "lane " << k;
        }
    }
    EXPECT_TRUE(started_at[0] && started_at[1]);
    double d[8];
    float ph[8], off[8];
    // A capture shorter than its lead-in (no edge in the first 1000 samples: 2000 skipped)
    // has nothing to fit: no negative point count.
    const std::vector<std::uint16_t> flat(1500, 3000);
    EXPECT_FALSE(cali_phase::lane_offsets(flat.data(), 1500, fs, 3.0e8, d, ph, off));
}

} // namespace
