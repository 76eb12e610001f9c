#include "tests/meas_lib/meas_fixture.h"

#include "thirdpart/fft/ne10_fft.h"

#include <numeric>

using MeasShape = MeasFixture;

namespace {

std::vector<float> periodic(size_t n, double periods, float (*shape)(double)) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double phase = std::fmod(periods * double(i) / double(n), 1.0);
        x[i] = 2048.0f + 800.0f * shape(phase);
    }
    return x;
}
float square_shape(double ph) { return ph < 0.5 ? 1.0f : -1.0f; }
float triangle_shape(double ph) { return float(ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph); }
float sawtooth_shape(double ph) { return float(2.0 * ph - 1.0); }
float sine_shape(double ph) { return float(std::sin(2.0 * std::acos(-1.0) * ph)); }

} // namespace

TEST(MeasSpectral, ShapeWindowHasItsKnownValues) {
    const float* w = meas_shape_window();
    const double mean = std::accumulate(w, w + MEAS_SHAPE_FFT_LEN, 0.0) / MEAS_SHAPE_FFT_LEN;
    EXPECT_NEAR(mean, 1.0, 1e-6);
    EXPECT_NEAR(w[0], 0.378758, 1e-6);
    EXPECT_NEAR(w[MEAS_SHAPE_FFT_LEN - 1], 0.378758, 1e-6);
    EXPECT_NEAR(w[MEAS_SHAPE_FFT_LEN / 2], 1.558106, 1e-6);
}

TEST(MeasSpectral, FindPeaksWithZeroRadiusReturnsEveryInnerBin) {
    std::vector<float> mag = {5, 1, 3, 3, 0, 2, 9, 4};
    std::vector<meas_peak> peaks(mag.size());
    ASSERT_EQ(meas_find_peaks(mag.data(), int(mag.size()), peaks.data(), 0, 2.0f), 6);
    for (int a = 1; a <= 6; ++a) {
        EXPECT_EQ(peaks[size_t(a - 1)].bin, a);
        EXPECT_EQ(peaks[size_t(a - 1)].frequency, 2.0f * a);
    }
    // Radius 1: plateaus count (not smaller than any neighbour); the ends are never peaks.
    ASSERT_EQ(meas_find_peaks(mag.data(), int(mag.size()), peaks.data(), 1, 1.0f), 3);
    EXPECT_EQ(peaks[0].bin, 2);
    EXPECT_EQ(peaks[1].bin, 3);
    EXPECT_EQ(peaks[2].bin, 6);
    EXPECT_EQ(meas_find_peaks(mag.data(), int(mag.size()), peaks.data(), 2, 1.0f), 0) << "r >= M / 4";
    EXPECT_EQ(meas_find_peaks(mag.data(), int(mag.size()), peaks.data(), 1, 0.0f), 0);
}

TEST(MeasSpectral, TopPeaksAndHarmonics) {
    const meas_peak peaks[] = {{1.0f, 3, 3}, {8.0f, 10, 10}, {2.0f, 19, 19}, {4.0f, 31, 31}, {2.0f, 40, 40}, {8.0f, 50, 50}};
    meas_peak out[4] = {};
    ASSERT_EQ(meas_top_peaks(peaks, 6, out, 4), 4);
    EXPECT_EQ(out[0].bin, 10) << "the first of equal peaks";
    EXPECT_EQ(out[1].bin, 50);
    EXPECT_EQ(out[2].bin, 31);
    EXPECT_EQ(out[3].bin, 19) << "equal magnitudes keep their order";
    meas_peak h{};
    ASSERT_EQ(meas_find_harmonic(peaks, 6, &out[0], &h, 2), 1);
    EXPECT_EQ(h.bin, 19);
    ASSERT_EQ(meas_find_harmonic(peaks, 6, &out[0], &h, 3), 1);
    EXPECT_EQ(h.bin, 31);
    EXPECT_EQ(meas_find_harmonic(peaks, 6, &peaks[5], &h, 2), 0) << "nothing near bin 100";
}

TEST(MeasSpectral, SineFitWithTheTrueFrequency) {
    const int n = 1000;
    const double fs = 50000.0, f = 730.0;
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(1900.0 + 640.0 * std::cos(2.0 * std::acos(-1.0) * f * i / fs + 0.4));
    float freq = 0, amp = 0, phase = 0, offset = 0, resid = -1;
    ASSERT_EQ(meas_sine_fit(x.data(), n, &freq, &amp, &phase, &offset, &resid, float(f), float(fs), 0.0f, 0.0f), 1);
    EXPECT_NEAR(resid, 0.0f, 0.01f);
    EXPECT_NEAR(amp, 640.0f, 0.05f);
    EXPECT_NEAR(offset, 1900.0f, 0.05f);
    EXPECT_NEAR(phase, 0.4f, 1e-3f);
    EXPECT_NEAR(freq, f, 1e-3);

    // A search from one bin below converges on the frequency.
    resid = -1;
    ASSERT_EQ(meas_sine_fit(x.data(), n, &freq, &amp, &phase, &offset, &resid, float(f), float(fs), 50.0f, 0.0f), 1);
    EXPECT_LT(resid, 0.5f);

    resid = -1;
    const std::vector<float> flat(size_t(n), 5.0f);
    EXPECT_EQ(meas_sine_fit(flat.data(), n, &freq, &amp, &phase, &offset, &resid, 100.0f, float(fs), 0, 0), 0);
    EXPECT_EQ(resid, -1.0f) << "a degenerate fit leaves the residual alone";
    EXPECT_EQ(meas_sine_fit(x.data(), n, &freq, &amp, &phase, &offset, &resid, -10.0f, float(fs), 0, 0), 0);
    EXPECT_EQ(meas_sine_fit(nullptr, n, &freq, &amp, &phase, &offset, &resid, 10.0f, float(fs), 0, 0), 0);
}

TEST_F(MeasShape, ClassesOfTypicalMidLines) {
    struct Case {
        const char* name;
        size_t points;
        double periods;
        float (*shape)(double);
        int expected;
    };
    const Case cases[] = {
        {"square", 1000, 10, square_shape, MEAS_SHAPE_SQUARE},
        {"triangle", 1000, 10, triangle_shape, MEAS_SHAPE_TRIANGLE},
        {"sawtooth", 1000, 10, sawtooth_shape, MEAS_SHAPE_SAWTOOTH},
        {"sine", 1000, 300, sine_shape, MEAS_SHAPE_SINE},
        {"one period", 4000, 1, sine_shape, MEAS_SHAPE_FEW_PERIODS},
    };
    for (const Case& c : cases) {
        load(0, std::vector<float>(100, 2048.0f));
        set_mid_line(0, periodic(c.points, c.periods, c.shape), 1e-6);
        float f0 = -1.0f;
        EXPECT_EQ(meas_classify_shape(0, &f0), c.expected) << c.name;
        if (c.expected != MEAS_SHAPE_FEW_PERIODS) {
            EXPECT_NEAR(f0, c.periods / (double(c.points) * 1e-6), 0.02 * c.periods / (double(c.points) * 1e-6))
                << c.name;
        }
    }
}

TEST_F(MeasShape, MissingOrReversedMidLineIsNoPeak) {
    meas_source_info& in = load(0, std::vector<float>(100, 2048.0f));
    float f0 = -1;
    EXPECT_EQ(meas_classify_shape(0, &f0), MEAS_SHAPE_UNDETERMINED);
    EXPECT_EQ(f0, 0.0f);
    set_mid_line(0, periodic(1000, 10, square_shape), 1e-6);
    in.mid_start = 600;
    in.mid_end = 500;
    meas_set_source(0, &in);
    EXPECT_EQ(meas_classify_shape(0, &f0), MEAS_SHAPE_UNDETERMINED);
    meas_reset_source(0);
    EXPECT_EQ(meas_classify_shape(0, &f0), MEAS_SHAPE_UNDETERMINED);
}

TEST_F(MeasShape, FailedFftInitialisationLeavesSpectraEmpty) {
    load(0, std::vector<float>(100, 2048.0f));
    set_mid_line(0, periodic(1000, 10, square_shape), 1e-6);
    std::vector<float> x(8192, 1.0f), mag(4097, 7.0f);
    osc::fft_fail_init_for_test(true);
    meas_spectrum(x.data(), mag.data(), 8192);
    const int shape = meas_classify_shape(0, nullptr);
    osc::fft_fail_init_for_test(false);
    EXPECT_EQ(mag[0], 7.0f) << "magnitudes untouched";
    EXPECT_EQ(shape, MEAS_SHAPE_FEW_PERIODS) << "the first peak sits at bin 1";

    meas_spectrum(x.data(), mag.data(), 8192);
    EXPECT_FLOAT_EQ(mag[0], 1.0f);
    EXPECT_FLOAT_EQ(mag[1], 0.0f);
    std::vector<float> odd(1000, 1.0f);
    mag.assign(4097, 7.0f);
    meas_spectrum(odd.data(), mag.data(), 1000);
    EXPECT_EQ(mag[0], 7.0f) << "an unsupported length leaves the magnitudes untouched";
}
