#include "tests/meas_lib/meas_fixture.h"

#include <random>
#include <string>

using MeasLevels = MeasFixture;

TEST_F(MeasLevels, FlatRecordHasNoSpreadNoSmoothingAndNoEdges) {
    load(0, std::vector<float>(5000, 1234.0f));
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_param_get(0, 0), 1234.0f);
    EXPECT_EQ(meas_param_get(0, 1), 1234.0f);
    EXPECT_EQ(meas_param_get(0, 2), 0.0f);
    EXPECT_EQ(meas_param_get(0, 32), 0.0f);
    const meas_work_area* w = meas_work_area_of(0);
    for (int k = 0; k < 4096; ++k)
        ASSERT_EQ(w->code_smoothed[k], 0.0f) << k;
    EXPECT_EQ(w->edge_count, 0);
}

TEST_F(MeasLevels, AllMissingSamplesGiveNoResults) {
    load(0, std::vector<float>(300, FLT_MAX));
    testing::internal::CaptureStdout();
    EXPECT_EQ(meas_statistics(0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ch0 min value is invalid"), std::string::npos) << out;
    for (int i = 0; i < MEAS_PARAM_COUNT; ++i)
        ASSERT_EQ(meas_param_get(0, i), i < 32 ? FLT_MAX : -1.0f) << i;
}

TEST_F(MeasLevels, EmptyRangeOrNoDataIsRefused) {
    meas_source_info& in = load(0, std::vector<float>(10, 100.0f));
    in.start = 10;
    meas_set_source(0, &in);
    testing::internal::CaptureStdout();
    EXPECT_EQ(meas_statistics(0), 0);
    in.start = 0;
    in.data = nullptr;
    meas_set_source(0, &in);
    EXPECT_EQ(meas_statistics(0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ch = 0, pdata = "), std::string::npos) << out;
}

TEST_F(MeasLevels, ValuesOutsideTheCodeRangeTakeTheFloatPath) {
    struct Case {
        const char* name;
        float low, high;
    };
    const Case cases[] = {{"below zero", -300.0f, 700.0f}, {"from 4096 up", 3000.0f, 4096.0f}};
    for (const Case& c : cases) {
        load(0, square(4000, 400, c.low, c.high));
        ASSERT_EQ(meas_statistics(0), 1) << c.name;
        const meas_work_area* w = meas_work_area_of(0);
        EXPECT_GT(w->bin_count, 0u) << c.name;
        long codes = 0;
        for (int k = 0; k < 4096; ++k)
            codes += w->code_count[k];
        EXPECT_EQ(codes, 0) << c.name;
        EXPECT_EQ(meas_param_get(0, 0), c.high) << c.name;
        EXPECT_EQ(meas_param_get(0, 1), c.low) << c.name;
        EXPECT_EQ(meas_param_get(0, 3), c.high) << c.name;
        EXPECT_EQ(meas_param_get(0, 4), c.low) << c.name;
        EXPECT_FLOAT_EQ(meas_param_get(0, 7), (c.low + c.high) / 2) << c.name;
    }
}

TEST_F(MeasLevels, SmoothingDividesFullWindowsByTheWidth) {
    std::vector<float> ramp;
    for (int code = 1000; code <= 1200; ++code)
        ramp.push_back(float(code));
    load(0, ramp);
    ASSERT_EQ(meas_statistics(0), 1);
    const float* sm = meas_work_area_of(0)->code_smoothed;
    for (int k = 1000; k <= 1024; ++k)
        EXPECT_FLOAT_EQ(sm[k], 1.0f) << k;
    for (int k = 1025; k <= 1176; ++k)
        EXPECT_FLOAT_EQ(sm[k], 49.0f / 48.0f) << k;
    EXPECT_FLOAT_EQ(sm[1200], 25.0f / 24.0f);
    EXPECT_EQ(sm[999], 0.0f);
    EXPECT_EQ(sm[1201], 0.0f);
}

TEST_F(MeasLevels, MissingAndNonNumberSamplesAreSkipped) {
    const std::vector<float> clean = square(3000, 300, 1200.0f, 2800.0f);
    std::vector<float> holed;
    for (size_t i = 0; i < clean.size(); ++i) {
        if (i % 97 == 5)
            holed.push_back(FLT_MAX);
        if (i % 301 == 7)
            holed.push_back(std::nanf(""));
        holed.push_back(clean[i]);
    }
    load(0, clean);
    ASSERT_EQ(meas_statistics(0), 1);
    const std::vector<float> ref = params(0);
    load(1, holed);
    ASSERT_EQ(meas_statistics(1), 1);
    const std::vector<float> got = params(1);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 14, 15, 19, 20, 21, 22, 23})
        EXPECT_EQ(got[size_t(i)], ref[size_t(i)]) << "index " << i;
}

TEST_F(MeasLevels, OneCodeOfNoiseOnMidScaleKeepsItsAcRms) {
    // Sums around code 2048 over 25,000 samples cancel in single precision; the AC RMS of
    // one code of noise must come out as the noise, not as rounding.
    std::mt19937 gen(42);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<float> x(25000);
    double s = 0, q = 0;
    for (float& v : x) {
        v = float(std::lround(2048.0 + noise(gen)));
        s += v;
        q += double(v) * v;
    }
    load(0, x);
    ASSERT_EQ(meas_statistics(0), 1);
    const double n = double(x.size()), m = s / n;
    const double acrms = std::sqrt(q / n - m * m);
    EXPECT_NEAR(meas_param_get(0, 7), m, 1e-3);
    EXPECT_NEAR(meas_param_get(0, 11), acrms, 1e-4 * acrms);
    const double zv = 2048.0;
    EXPECT_NEAR(meas_param_get(0, 9), std::sqrt(q / n - 2 * zv * m + zv * zv), 1e-4);
    EXPECT_NEAR(meas_param_get(0, 13), s - n * zv, 1e-3);
}

TEST_F(MeasLevels, LongRecordCountsOnlyCodesBetweenTheFirstExtremes) {
    std::vector<float> x(30000, 1000.0f);
    for (size_t i = 0; i < x.size(); i += 2)
        x[i] = 2000.0f;
    for (size_t i = 25000; i < x.size(); ++i)
        x[i] = 3000.0f; // beyond the sorted part
    load(0, x);
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_param_get(0, 0), 3000.0f) << "extremes come from the whole record";
    EXPECT_FLOAT_EQ(meas_param_get(0, 7), 1500.0f) << "the mean only covers codes 1000..2000";
}

TEST_F(MeasLevels, LevelParametersOfASquareWave) {
    meas_source_info& in = load(0, square(10000, 500, 1548.0f, 2548.0f));
    in.offset = 0.5; // zero-volt code = 2048 - 0.5 / 0.01 = 1998
    meas_set_source(0, &in);
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_param_get(0, 3), 2548.0f);
    EXPECT_EQ(meas_param_get(0, 4), 1548.0f);
    EXPECT_EQ(meas_param_get(0, 5), 1000.0f);
    EXPECT_EQ(meas_param_get(0, 6), 2048.0f);
    EXPECT_EQ(meas_param_get(0, 19), 2448.0f);
    EXPECT_EQ(meas_param_get(0, 20), 1648.0f);
    EXPECT_EQ(meas_param_get(0, 21), 2448.0f);
    EXPECT_EQ(meas_param_get(0, 22), 2048.0f);
    EXPECT_EQ(meas_param_get(0, 23), 1648.0f);
    EXPECT_FLOAT_EQ(meas_param_get(0, 13), 10000.0f * 50.0f);
    EXPECT_FLOAT_EQ(meas_param_get(0, 14), 5000.0f * 550.0f);
    EXPECT_FLOAT_EQ(meas_param_get(0, 15), -5000.0f * 450.0f);

    meas_thresh_cfg abs{15, 1, 2.0, 1.0, -1.0};
    meas_set_thresh_cfg(0, &abs);
    ASSERT_EQ(meas_statistics(0), 1);
    // Absolute levels sit where the codes read those volts: 0 V at code 1998.
    EXPECT_FLOAT_EQ(meas_param_get(0, 21), 2198.0f);
    EXPECT_FLOAT_EQ(meas_param_get(0, 22), 2098.0f);
    EXPECT_FLOAT_EQ(meas_param_get(0, 23), 1898.0f);
}

TEST(MeasMovingAverage, EdgesDivideByTheirCodeCount) {
    std::vector<int32_t> counts(20, 0);
    std::vector<float> sm(20, -1.0f);
    for (int k = 2; k <= 12; ++k)
        counts[size_t(k)] = 2;
    meas_moving_average(counts.data(), sm.data(), 2, 12, 4); // h = 2
    EXPECT_FLOAT_EQ(sm[2], 6.0f / 3.0f);  // codes 2..4
    EXPECT_FLOAT_EQ(sm[4], 10.0f / 5.0f); // codes 2..6, i = lo + h
    EXPECT_FLOAT_EQ(sm[7], 10.0f / 4.0f); // full window of 5 codes divided by w = 4
    EXPECT_FLOAT_EQ(sm[12], 6.0f / 2.0f); // codes 10..12, divided by w + hi - h - i = 2
    EXPECT_EQ(sm[1], -1.0f);
    EXPECT_EQ(sm[13], -1.0f);
}
