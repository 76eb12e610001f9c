#include "tests/meas_lib/meas_fixture.h"

#include "thirdpart/fft/ne10_fft.h"

#include <algorithm>
#include <random>

using MeasTopBase = MeasFixture;

namespace {
// A sine drawn as the display's mid-line: 1000 points over the same time as the record.
std::vector<float> mid_line_of(const std::vector<float>& record) {
    std::vector<float> mid(1000);
    for (size_t j = 0; j < mid.size(); ++j)
        mid[j] = record[j * record.size() / mid.size()];
    return mid;
}
} // namespace

TEST_F(MeasTopBase, FlatPlateausComeFromTheHistogramWithoutATransform) {
    const std::vector<float> x = square(20000, 400, 1000.0f, 3000.0f);
    load(0, x);
    set_mid_line(0, mid_line_of(x), 20e-6);
    const long before = osc::fft_transforms_run();
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(osc::fft_transforms_run(), before);
    EXPECT_EQ(meas_param_get(0, 3), 3000.0f);
    EXPECT_EQ(meas_param_get(0, 4), 1000.0f);
}

TEST_F(MeasTopBase, ExtremeMethodsTakeMaxAndMinWithoutFallback) {
    std::vector<float> x = sine(20000, 7.3, 2048.0f, 900.0f);
    for (float& v : x)
        v = std::round(v);
    load(0, x);
    set_mid_line(0, mid_line_of(x), 20e-6);
    meas_set_level_methods(meas_pack_pair(MEAS_LEVEL_EXTREME, MEAS_LEVEL_EXTREME));
    const long before = osc::fft_transforms_run();
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(osc::fft_transforms_run(), before);
    EXPECT_EQ(meas_param_get(0, 3), meas_param_get(0, 0));
    EXPECT_EQ(meas_param_get(0, 4), meas_param_get(0, 1));
}

TEST_F(MeasTopBase, NarrowSearchRangeNeverSettlesAutomatically) {
    // Span 150 codes: the top is searched over 67 codes, at most 5 ADC units.
    const std::vector<float> x = square(20000, 400, 2000.0f, 2150.0f);
    load(0, x);
    ASSERT_EQ(meas_statistics(0), 1);
    const int upper = int((9.0f * 2075.0f + 2150.0f) / 10.0f);
    EXPECT_EQ(meas_hist_peak_level(0, upper, 2150, MEAS_LEVEL_AUTO), FLT_MAX);
    EXPECT_EQ(meas_hist_peak_level(0, upper, 2150, MEAS_LEVEL_HISTOGRAM), 2150.0f);

    set_mid_line(0, mid_line_of(x), 20e-6);
    const long before = osc::fft_transforms_run();
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_GT(osc::fft_transforms_run(), before) << "the unsettled levels fall back on the shape";
}

TEST_F(MeasTopBase, PeakAtCodeZeroIsRejected) {
    load(0, square(20000, 400, 0.0f, 2000.0f));
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_hist_peak_level(0, 0, 900, MEAS_LEVEL_HISTOGRAM), FLT_MAX);
    EXPECT_EQ(meas_hist_peak_level(0, 1100, 2000, MEAS_LEVEL_HISTOGRAM), 2000.0f);
    EXPECT_EQ(meas_param_get(0, 4), 0.0f) << "the base stays at the minimum";
}

TEST_F(MeasTopBase, UnsettledSineOfManyPeriodsTakesTheExtremes) {
    // A span of 150 codes leaves both levels to the fallback; the mid-line shows 300
    // periods of sine, more than 20 in the analysed range.
    std::vector<float> x = sine(20000, 300.0, 2048.0f, 75.0f);
    for (float& v : x)
        v = std::round(v);
    load(0, x, 1e-6);
    set_mid_line(0, sine(1000, 300.0, 2048.0f, 75.0f), 20e-6);
    const long before = osc::fft_transforms_run();
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_GT(osc::fft_transforms_run(), before);
    EXPECT_EQ(meas_param_get(0, 3), meas_param_get(0, 0));
    EXPECT_EQ(meas_param_get(0, 4), meas_param_get(0, 1));
}

TEST_F(MeasTopBase, FloatPathFindsPlateausOfFiveUnitBins) {
    std::vector<float> x = square(20000, 400, -2000.0f, 6000.0f);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += float(int(i * 7919 % 21) - 10); // +-10 units of spread on each plateau
    load(0, x);
    meas_set_level_methods(meas_pack_pair(MEAS_LEVEL_HISTOGRAM, MEAS_LEVEL_HISTOGRAM));
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_NEAR(meas_param_get(0, 3), 6000.0f, 3.0f);
    EXPECT_NEAR(meas_param_get(0, 4), -2000.0f, 3.0f);
    EXPECT_NEAR(meas_param_get(0, 5), 8000.0f, 6.0f);
    EXPECT_EQ(meas_bin_peak_level(0, 0, MEAS_LEVEL_EXTREME), FLT_MAX);
}

namespace {

// Plain reference of the float-path plateau search: every grid position in turn.
meas_plateau_results dense_plateaus(std::vector<float> x) {
    std::sort(x.begin(), x.end());
    const double mx = x.back(), mn = x.front(), range = mx - mn;
    const double a = range / 4096.0 >= 1.0 ? range / 4096.0 : 1.0;
    const long width = std::lround(3.0 * 16 * a / 5.0);
    const double g = std::floor(mn);
    const long last = long(std::floor((mx - g) / 5.0));
    std::vector<double> cnt(size_t(last) + 1), sum(size_t(last) + 1);
    for (float v : x) {
        const long k = std::min(last, long(std::floor((double(v) - g) / 5.0)));
        cnt[size_t(k)] += 1;
        sum[size_t(k)] += v;
    }
    const double mid = (mx + mn) / 2, upper = (9 * mid + mx) / 10, lower = (9 * mid + mn) / 10;
    const long half = width / 2;
    meas_plateau_results r{};
    for (long k = 0; k < width - half && k <= last; ++k)
        r.n_peak += cnt[size_t(k)] > 0;
    for (long c = 0; c <= last; ++c) {
        double n = 0, s = 0;
        const long from = std::max(0L, c - half), to = std::min(last, c + width - half - 1);
        for (long k = from; k <= to; ++k)
            n += cnt[size_t(k)], s += sum[size_t(k)];
        const double density = n / double(to - from + 1), mean = n > 0 ? s / n : 0.0;
        if (c > 0 && cnt[size_t(c)] > 0)
            r.n_peak += 1;
        if (density > 0)
            r.n_density += 1;
        const double centre = std::trunc((2.0 * (g + 5.0 * double(c)) + 5.0) / 2.0);
        meas_plateau_region* reg = mn <= centre && centre <= lower ? &r.lower
                                   : upper <= centre && centre <= mx ? &r.upper
                                                                      : nullptr;
        if (!reg)
            continue;
        if (!reg->set || cnt[size_t(c)] > reg->peak_count)
            reg->peak_count = float(cnt[size_t(c)]), reg->peak_mean = float(mean);
        if (!reg->set || density > reg->density)
            reg->density = float(density), reg->density_mean = float(mean);
        reg->set = 1;
    }
    return r;
}

} // namespace

TEST_F(MeasTopBase, PlateauSearchMatchesAPlainWalkOverEveryGridBin) {
    std::mt19937 gen(99);
    for (int round = 0; round < 12; ++round) {
        std::uniform_real_distribution<float> level(-20000.0f, 30000.0f);
        const float lo = level(gen), hi = lo + 200.0f + std::abs(level(gen));
        std::normal_distribution<float> noise(0.0f, 3.0f + float(round) * 4.0f);
        std::vector<float> x(5000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = ((i / 250) % 2 ? hi : lo) + noise(gen);
        if (lo >= 0.0f && hi < 4096.0f)
            continue;
        load(0, x);
        ASSERT_EQ(meas_statistics(0), 1);
        const meas_plateau_results got = meas_work_area_of(0)->plateau;
        const meas_plateau_results ref = dense_plateaus(x);
        EXPECT_EQ(got.n_peak, ref.n_peak) << round;
        EXPECT_EQ(got.n_density, ref.n_density) << round;
        for (auto [g, r] : {std::pair{got.lower, ref.lower}, std::pair{got.upper, ref.upper}}) {
            EXPECT_EQ(g.density, r.density) << round;
            EXPECT_FLOAT_EQ(g.density_mean, r.density_mean) << round;
            EXPECT_EQ(g.peak_count, r.peak_count) << round;
            if (r.peak_count > 0) {
                EXPECT_FLOAT_EQ(g.peak_mean, r.peak_mean) << round;
            }
        }
    }
}
