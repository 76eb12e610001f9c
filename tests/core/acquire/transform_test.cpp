#include "core/acquire/WaveTransform.h"
#include "tests/core/acquire/acq_fixture.h"

#include <cmath>
#include <numeric>

namespace {

constexpr int kCols = AcquireSystem::kDisplayColumns;

bool valid(float v) {
    return v != FLT_MAX;
}

using TransformTest = AcqTest;

TEST_F(TransformTest, Sample25FillsEveryColumnAndGapsStayEmpty) {
    links.index[0] = XSCALE_500US; // 4 us per column
    m(0).record(false).data_info = whole_record(25000, 160000, 12500);
    ctl->set_data_valid(0, true);
    float* p = ctl->get_main_wave_buffer(0);
    for (int i = 0; i < 25000; ++i)
        p[i] = static_cast<float>(1000 + i % 25);
    // Columns 201..239 hold samples 5025..5999 only; columns 200 and 240 keep one valid sample.
    std::fill(p + 5025, p + 6000, FLT_MAX);
    sys->decimate_channel(0, false);
    const DATA_ZOOM_INFO& d = m(0).record(false).disp_info;
    EXPECT_DOUBLE_EQ(d.sample, 25);
    const float* out = ctl->get_main_disp_buffer(0);
    for (int c = 0; c < kCols; ++c) {
        const bool gap = c >= 201 && c <= 239;
        ASSERT_EQ(valid(out[c]), !gap) << "column " << c;
        ASSERT_EQ(valid(out[c + kCols]), !gap) << "column " << c;
    }
    EXPECT_EQ(out[500], 1000); // one whole period of the pattern per column
    EXPECT_EQ(out[500 + kCols], 1024);
}

// A stopped record of 50 samples (8 us) looked at on 4 us columns: it fills the two columns
// about the trigger, each with the extremes of its own half of the record.
TEST_F(TransformTest, ARecordOfTwoColumnsFillsBothWithTheirOwnSamples) {
    links.index[0] = XSCALE_500US;
    m(0).record(false).data_info = whole_record(50, 160000, 25);
    ctl->set_data_valid(0, true);
    float* p = ctl->get_main_wave_buffer(0);
    for (int i = 0; i < 50; ++i)
        p[i] = static_cast<float>(i < 25 ? 1000 + i : 2000 + i);
    sys->decimate_channel(0, false);
    const float* out = ctl->get_main_disp_buffer(0);
    std::vector<int> cols;
    for (int c = 0; c < kCols; ++c)
        if (valid(out[c]))
            cols.push_back(c);
    ASSERT_EQ(cols, (std::vector<int>{499, 500}));
    EXPECT_EQ(out[499], 1000);
    EXPECT_EQ(out[499 + kCols], 1024);
    EXPECT_EQ(out[500], 2025);
    EXPECT_EQ(out[500 + kCols], 2049);
}

TEST_F(TransformTest, Insert4FillsEveryFourthColumn) {
    links.index[0] = XSCALE_1US; // 8 ns per column, the record 32 ns per point
    m(0).record(false).data_info = whole_record(250, 32000, 125);
    ctl->set_data_valid(0, true);
    std::fill_n(ctl->get_main_wave_buffer(0), 250, 2100.0f);
    sys->decimate_channel(0, false);
    EXPECT_DOUBLE_EQ(m(0).record(false).disp_info.insert, 4);
    const float* out = ctl->get_main_disp_buffer(0);
    std::vector<int> cols;
    for (int c = 0; c < kCols; ++c)
        if (valid(out[c])) {
            EXPECT_EQ(out[c + kCols], out[c]);
            cols.push_back(c);
        }
    ASSERT_GT(cols.size(), 200u);
    for (std::size_t i = 1; i < cols.size(); ++i)
        ASSERT_EQ(cols[i] - cols[i - 1], 4) << "after column " << cols[i - 1];
}

struct ScaleCase {
    const char* name;
    float recorded_mv;
    double current_v;
    int current_pos;
    bool inverted;
    float in_min, in_max, out_min, out_max;
};

const ScaleCase kScaleCases[] = {
    {"SameScaleUnchanged", 500, 0.5, 0, false, 1048, 3048, 1048, 3048},
    {"OneVoltRecordShownAtTwoIsHalfHeight", 1000, 2.0, 0, false, 1048, 3048, 1548, 2548},
    {"FiveHundredMillivoltRecordShownAtOneVolt", 500, 1.0, 0, false, 1048, 3048, 1548, 2548},
    {"FollowsTheCurrentPosition", 1000, 2.0, 200, false, 1048, 3048, 1748, 2748},
    {"InvertedMirrorsAroundThePosition", 500, 0.5, 0, true, 1048, 2548, 3048, 1548},
};

class DisplayScaling : public AcqTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DisplayScaling, ConvertsRecordedToCurrentSettings) {
    const ScaleCase& c = GetParam();
    m(0).data.volt_per_div = c.recorded_mv;
    m(0).data.probe = 1;
    m(0).data.position = 0;
    links.vdiv[0] = c.current_v;
    links.pos[0] = c.current_pos;
    links.inv[0] = c.inverted;
    ctl->set_data_valid(0, true);
    float* buf = ctl->get_main_disp_buffer(0);
    std::fill_n(buf, 2 * kCols, FLT_MAX);
    buf[10] = c.in_min;
    buf[10 + kCols] = c.in_max;
    buf[11] = c.in_min; // a column with only one trace has no data
    sys->scale_to_display(0, false);
    EXPECT_FLOAT_EQ(buf[10], c.out_min);
    EXPECT_FLOAT_EQ(buf[10 + kCols], c.out_max);
    EXPECT_FALSE(valid(buf[11]));
}

INSTANTIATE_TEST_SUITE_P(Transform, DisplayScaling, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(TransformTest, ScaleTraceToScreenClampsToTheScreen) {
    m(0).data.volt_per_div = 1000;
    links.vdiv[0] = 0.1; // ten times taller
    float v[3] = {2148, 1000, FLT_MAX};
    ctl->scale_trace_to_screen(0, v, 3);
    EXPECT_FLOAT_EQ(v[0], 3048);
    EXPECT_FLOAT_EQ(v[1], 0);
    EXPECT_EQ(v[2], FLT_MAX);
}

TEST_F(TransformTest, MathBasicWithSecondSourceOffShowsNoData) {
    links.open[4] = true;
    links.open[1] = false;
    links.math_type[0] = 0;
    links.math_s1[0] = 0;
    links.math_s2[0] = 1;
    std::fill_n(ctl->get_main_wave_buffer(4), 25000, 2000.0f);
    ctl->set_data_valid(4, true);
    sys->post_process();
    EXPECT_EQ(links.math_basic_runs, 0);
    const float* w = ctl->get_main_wave_buffer(4);
    EXPECT_TRUE(std::none_of(w, w + 25000, valid));
    const float* d = ctl->get_main_disp_buffer(4);
    EXPECT_TRUE(std::none_of(d, d + 2 * kCols, valid));
}

struct RefCase {
    const char* name;
    int wave_type;
    bool every_fourth; // placed samples, gaps between
};

class ReferenceDisplay : public AcqTest, public ::testing::WithParamInterface<RefCase> {};

// A reference record four times coarser than the screen: vectors interpolate it into
// every column, dots place its samples.
TEST_P(ReferenceDisplay, DotsAreDecimatedVectorsInterpolated) {
    links.open[8] = true;
    links.wave = GetParam().wave_type;
    links.index[0] = XSCALE_1US;
    m(8).data.volt_per_div = 500;
    links.vdiv[8] = 0.5;
    m(8).record(false).data_info = whole_record(250, 32000, 125);
    ctl->set_data_valid(8, true);
    float* w = ctl->get_main_wave_buffer(8);
    for (int i = 0; i < 250; ++i)
        w[i] = static_cast<float>(2048 + 400 * std::sin(i / 10.0));
    sys->transform_wave();
    const float* out = ctl->get_main_disp_buffer(8);
    std::vector<int> cols;
    for (int c = 0; c < kCols; ++c)
        if (valid(out[c]))
            cols.push_back(c);
    ASSERT_GT(cols.size(), 200u);
    int max_gap = 0;
    for (std::size_t i = 1; i < cols.size(); ++i)
        max_gap = std::max(max_gap, cols[i] - cols[i - 1]);
    EXPECT_EQ(max_gap, GetParam().every_fourth ? 4 : 1);
}

INSTANTIATE_TEST_SUITE_P(Transform, ReferenceDisplay,
                         ::testing::Values(RefCase{"VectorsInterpolate", 0, false},
                                           RefCase{"DotsPlaceSamples", 1, true}),
                         [](const ::testing::TestParamInfo<RefCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(TransformTest, ReferenceZoomIsDecimatedThroughItsOwnMapping) {
    links.open[8] = true;
    links.zoom = true;
    links.index[0] = XSCALE_500US;
    links.index[1] = XSCALE_50US; // the zoom window: a tenth of the main screen
    m(8).data.volt_per_div = 500;
    links.vdiv[8] = 0.5;
    m(8).record(false).data_info = whole_record(25000, 160000, 12500);
    ctl->set_data_valid(8, true);
    std::fill_n(ctl->get_main_wave_buffer(8), 25000, 2300.0f);
    sys->transform_wave();
    const DATA_ZOOM_INFO& z = m(8).record(true).disp_info;
    EXPECT_DOUBLE_EQ(z.sample, 2.5);
    EXPECT_EQ(z.FromLeft, 11250);
    const float* out = ctl->get_zoom_disp_buffer(8);
    EXPECT_EQ(std::count(out, out + 2 * kCols, 2300.0f), 2 * kCols);
}

// ---- interpolation kernel and interpolators ------------------------------------------

TEST(InterpKernel, QuotedRowsSumsAndMirror) {
    const std::int16_t row0[20] = {-2,    18,   -59,   141, -275, 463, -694, 944, -1184, 1417,
                                   31455, 1103, -1046, 870, -653, 441, -264, 136, -58,   18};
    const std::int16_t row50[20] = {-3,    18,    -66,  183,   -425, 875,  -1673, 3122, -6281, 20815,
                                    20434, -6268, 3135, -1688, 887,  -433, 188,   -68,  19,    -3};
    for (int t = 0; t < 20; ++t) {
        EXPECT_EQ(kInterpKernel[0][t], row0[t]) << "tap " << t;
        EXPECT_EQ(kInterpKernel[50][t], row50[t]) << "tap " << t;
    }
    for (int r = 0; r < kInterpPhases; ++r) {
        const int sum = std::accumulate(kInterpKernel[r], kInterpKernel[r] + kInterpTaps, 0);
        EXPECT_NEAR(sum, 32768, 4) << "row " << r;
        for (int t = 0; t < kInterpTaps; ++t)
            ASSERT_EQ(kInterpKernel[99 - r][t], kInterpKernel[r][19 - t]) << "row " << r << " tap " << t;
    }
}

TEST(Interpolators, SincStepAboveOneSampleIsLimitedToOne) {
    std::vector<float> src(200);
    for (int i = 0; i < 200; ++i)
        src[static_cast<std::size_t>(i)] = static_cast<float>(1000 + 5 * i);
    std::vector<float> a(100), b(100);
    ASSERT_EQ(sinc_interpolate(a.data(), 100, src.data(), 200, 0, 250), 100);
    ASSERT_EQ(sinc_interpolate(b.data(), 100, src.data(), 200, 0, 100), 100);
    EXPECT_EQ(a, b);
    // Output k sits on source sample k + 11.
    EXPECT_NEAR(a[0], src[11], 2);
    EXPECT_NEAR(a[50], src[61], 2);
}

TEST(Interpolators, LinearNeedsTwoSamples) {
    const float one = 1000;
    float out[4] = {};
    EXPECT_EQ(linear_interpolate(out, 4, &one, 1, 50), 0);
}

// The window holds 30 samples of 1000; what lies after it in memory (4000) must not leak
// into the last outputs.
TEST(Interpolators, NothingPastTheWindowIsRead) {
    std::vector<float> mem(64, 4000.0f);
    std::fill_n(mem.begin(), 30, 1000.0f);
    std::vector<float> out(1000, -1.0f);
    const int ns = sinc_interpolate(out.data(), 1000, mem.data(), 30, 0, 50);
    ASSERT_GT(ns, 50);
    for (int k = 0; k < ns; ++k)
        ASSERT_NEAR(out[static_cast<std::size_t>(k)], 1000, 1) << "sinc output " << k;
    std::fill(out.begin(), out.end(), -1.0f);
    const int nl = linear_interpolate(out.data(), 1000, mem.data(), 30, 50);
    ASSERT_GT(nl, 50);
    for (int k = 0; k < nl; ++k)
        ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(k)], 1000) << "linear output " << k;
}

TEST(Interpolators, LinearFollowsARamp) {
    std::vector<float> src(40);
    for (int i = 0; i < 40; ++i)
        src[static_cast<std::size_t>(i)] = static_cast<float>(10 * i);
    std::vector<float> out(8);
    ASSERT_EQ(linear_interpolate(out.data(), 8, src.data(), 40, 25), 8);
    // Output k lies at (k + 1) / 4 of a sample after src[10].
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(k)], 100 + 2.5f * (k + 1)) << k;
}

} // namespace
