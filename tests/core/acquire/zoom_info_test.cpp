#include "tests/core/acquire/acq_fixture.h"
#include "core/acquire/zoom_info_init.h"

#include <cmath>
#include <string>

namespace {

struct RatioCase {
    const char* name;
    std::int64_t depth, points; // the nice count n comes from depth / points
    double ratio;               // destination / source sample time
    bool allow_insert;
    double sample, insert;
};

const RatioCase kRatioCases[] = {
    {"N25Ratio7p2DividesToOne", 25000, 1000, 7.2, true, 1, 1},
    {"N25Ratio250DividesBy25", 25000, 1000, 250, true, 10, 1},
    // 11 and 313 are prime: the whole ratio would keep one point per destination point of the
    // n the record holds for it; the ratio keeps n of them.
    {"N4Ratio10p1KeepsFourPoints", 4000, 1000, 10.1, true, 2.525, 1},
    {"N25Ratio312p5KeepsTwentyFivePoints", 25000, 1000, 312.5, true, 12.5, 1},
    {"N1KeepsFractionalRatio", 1000, 1000, 2.5, true, 2.5, 1},
    {"EqualTimesNeverInterpolate", 1000, 1000, 1.0, true, 1, 1},
    {"EqualTimesWithoutInsert", 1000, 1000, 1.0, false, 1, 1},
    {"FinerDestinationInterpolates", 1000, 1000, 0.25, true, 1, 4},
    {"FinerDestinationWithoutInsertTakesSource", 1000, 1000, 0.25, false, 1, 1},
};

class Ratio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, SampleInsertAndSampleTime) {
    const RatioCase& c = GetParam();
    const double src_st = 800;
    DATA_ZOOM_INFO src = whole_record(100000, src_st, 50000);
    DATA_ZOOM_INFO dst = whole_record(c.depth, src_st * c.ratio, c.depth / 2);
    dst.sample = dst.insert = 0;
    dst.calculate_sample_and_insert_ratio(src, c.points, c.allow_insert);
    EXPECT_DOUBLE_EQ(dst.sample, c.sample);
    EXPECT_DOUBLE_EQ(dst.insert, c.insert);
    // The destination's sample time follows the chosen ratio.
    EXPECT_NEAR(dst.SampleTime, src_st * c.sample / c.insert, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(ZoomInfo, Ratio, ::testing::ValuesIn(kRatioCases),
                         [](const ::testing::TestParamInfo<RatioCase>& i) {
                             return std::string(i.param.name);
                         });

using ZoomInfoTest = AcqTest;

TEST_F(ZoomInfoTest, TriggerTimeSnapsToTheSampleGrid) {
    DATA_ZOOM_INFO src = whole_record(1000, 100, 500);
    DATA_ZOOM_INFO dst = whole_record(1000, 100, 0);
    dst.TrigTime = 1234.5;
    EXPECT_EQ(dst.calculate_sample_and_insert_ratio(src, 1000, true), 500 - 12);
    EXPECT_DOUBLE_EQ(dst.TrigTime, 1200);
}

TEST_F(ZoomInfoTest, InvalidSourceLeavesValidDestinationUnchanged) {
    DATA_ZOOM_INFO src = whole_record(1000, 100, 500);
    src.bValid = 0;
    DATA_ZOOM_INFO dst = whole_record(1000, 400, 500);
    dst.sample = 7;
    dst.calculate_sample_and_insert_ratio(src, 1000, true);
    EXPECT_DOUBLE_EQ(dst.sample, 7);
    EXPECT_DOUBLE_EQ(dst.SampleTime, 400);
}

TEST_F(ZoomInfoTest, InitDescribesTheTimebaseWindow) {
    links.index[0] = XSCALE_1MS;
    links.trig[0] = 2e8; // 25 points right of centre
    DATA_ZOOM_INFO d;
    init_zoom_info(d, 0, 1000, false, -1, -1, false);
    EXPECT_EQ(d.bValid, 1);
    EXPECT_EQ(d.Trigger, 475);
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Right, 1000);
    EXPECT_DOUBLE_EQ(d.SampleTime, 1e9 / 125);
    init_zoom_info(d, 0, 1000, false, 1000, -1, false);
    EXPECT_EQ(d.bValid, 0);
    init_zoom_info(d, 0, 1000, false, 100, 900, false);
    EXPECT_EQ(d.bValid, 1);
    EXPECT_EQ(d.Left, 100);
    EXPECT_EQ(d.Right, 900);
    links.xsys = false;
    DATA_ZOOM_INFO untouched = whole_record(5, 1, 2);
    init_zoom_info(untouched, 0, 1000, false, -1, -1, false);
    EXPECT_EQ(untouched.DataDepth, 5);
}

TEST_F(ZoomInfoTest, DecimatedOverlapMapsTheWholeScreen) {
    // 25000 points at 160 ns mapped onto 1000 columns at 4 us per column.
    DATA_ZOOM_INFO src = whole_record(25000, 160000, 12500);
    DATA_ZOOM_INFO dst = whole_record(1000, 4e6, 500);
    dst.calculate_sample_and_insert_ratio(src, 1000, true);
    ASSERT_TRUE(dst.calculate_sample_and_insert_range(&src, true, 1, 20, false, false));
    EXPECT_DOUBLE_EQ(dst.sample, 25);
    EXPECT_EQ(dst.Left, 0);
    EXPECT_EQ(dst.Right, 1000);
    EXPECT_EQ(dst.FromLeft, 0);
    EXPECT_EQ(dst.FromRight, 25000);
    EXPECT_EQ(dst.FromTrigger, 12500);
    EXPECT_EQ(dst.src_to_dst_index(12500, true), 500);
}

TEST_F(ZoomInfoTest, FilterBorderWidensTheSourceWindow) {
    DATA_ZOOM_INFO src = whole_record(25128, 160000, 12564);
    src.Left = 64;
    src.Right = src.End = 25064;
    DATA_ZOOM_INFO dst = whole_record(1000, 4e6, 500);
    dst.calculate_sample_and_insert_ratio(src, 1000, true);
    ASSERT_TRUE(dst.calculate_sample_and_insert_range(&src, true, 1, 20, true, false));
    EXPECT_EQ(dst.FromLeft, 64 - 59);
}

struct Disjoint {
    const char* name;
    std::int64_t src_trigger; // moves the source window against the destination's
};

class DisjointWindows : public AcqTest, public ::testing::WithParamInterface<Disjoint> {};

TEST_P(DisjointWindows, MakeTheDestinationInvalidAndSaySo) {
    DATA_ZOOM_INFO src = whole_record(1000, 4e6, GetParam().src_trigger);
    DATA_ZOOM_INFO dst = whole_record(1000, 4e6, 500);
    dst.calculate_sample_and_insert_ratio(src, 1000, true);
    dst.Trigger = 500;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dst.calculate_sample_and_insert_range(&src, true, 1, 20, false, false));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dst.bValid, 0);
    EXPECT_NE(out.find("****Error: Dst->bValid = false!\r\n"), std::string::npos) << out;
}

// A source trigger far right puts the source left of the screen; far left puts it right.
INSTANTIATE_TEST_SUITE_P(ZoomInfo, DisjointWindows,
                         ::testing::Values(Disjoint{"SourceEntirelyLeft", 3000},
                                           Disjoint{"SourceEntirelyRight", -2500}),
                         [](const ::testing::TestParamInfo<Disjoint>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ZoomInfoTest, NullSourceIsRefused) {
    DATA_ZOOM_INFO dst = whole_record(1000, 100, 500);
    EXPECT_FALSE(dst.calculate_sample_and_insert_range(nullptr, true, 1, 20, false, false));
    EXPECT_EQ(dst.bValid, 0);
}

} // namespace
