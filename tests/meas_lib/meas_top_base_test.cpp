#include "meas_fixture.h"

#include "ne10_fft.h"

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
