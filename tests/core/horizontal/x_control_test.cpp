#include "AcqCoreProvider.h"
#include "XControl.h"
#include "x_scale_table.h"

#include <gtest/gtest.h>

namespace {

struct Timebase : AcqCoreProvider {
    double bw = 200e6, st = 0;
    int status = 1, refreshed = 0;
    double bandwidth_hz() override { return bw; }
    double sample_time_ps() override { return st; }
    int acq_status() override { return status; }
    void refresh_scale_table() override { ++refreshed; }
    int scale_decimation(int index) override { return index * 2; }
    double scale_sample_interval(int index) override { return index * 100.0; }
};

TEST(XControlPositions, PointAndTimeConversions) {
    EXPECT_EQ(XControl::point_to_time(500, 123.0), 0.0);
    EXPECT_EQ(XControl::point_to_time(375, 1e6), 1e6);
    EXPECT_EQ(XControl::point_to_time(625, 1e6), -1e6);
    struct Case {
        double scale, time;
        int point;
    } cases[] = {
        {1e6, 1e6, 375}, {1e6, -1e6, 625}, {1e6, 4000, 499}, {1e6, 3000, 500},
        {1e6, -0.5 * 1e6 / 125, 501}, {1e6, 0, 500}, {0, 1e6, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XControl::time_to_point(c.scale, c.time), c.point) << c.scale << " " << c.time;
}

class XControlScale : public ::testing::Test {
protected:
    void SetUp() override { set_acq_core_provider(&tb); }
    void TearDown() override { set_acq_core_provider(nullptr); }
    Timebase tb;
    XControl x;
};

TEST_F(XControlScale, MinimumIndexFromBandwidthAndSampleInterval) {
    struct Case {
        double bw, st;
        int index;
    } cases[] = {
        {200e6, 0, 10}, {500e6, 0, 8}, {350e6, 0, 9}, {50e6, 0, 9},
        // index 10 is 2 ns per division: 16 ps per point, 100-fold 1600 ps
        {200e6, 1600, 10}, {200e6, 1601, 11}, {200e6, 1e30, 45},
    };
    for (const Case& c : cases) {
        tb.bw = c.bw;
        tb.st = c.st;
        EXPECT_EQ(static_cast<int>(x.get_min_scale_index()), c.index) << c.bw << " " << c.st;
    }
}

TEST_F(XControlScale, LoadScaleNeedsARunningLinkedAcquisition) {
    XModel* m = x.get_channel_model(0);
    EXPECT_EQ(m, x.get_channel_model(15));
    EXPECT_FALSE(x.load_scale_into_model(m, 18, false));  // no acquisition system
    static char system_storage;
    x.associate_with_acquire_system(reinterpret_cast<AcquireSystem*>(&system_storage));
    tb.status = 0;
    EXPECT_FALSE(x.load_scale_into_model(m, 18, false));
    EXPECT_EQ(m->main.time_per_div, 0.0);
    EXPECT_FALSE(x.load_scale_into_model(nullptr, 18, false));
    tb.status = 1;
    EXPECT_TRUE(x.load_scale_into_model(m, 18, true));
    EXPECT_EQ(tb.refreshed, 1);
    EXPECT_EQ(m->zoom.time_per_div, 1e6);
    EXPECT_EQ(m->zoom.decimation, 36);
    EXPECT_EQ(m->zoom.sample_interval, 1800.0);
    EXPECT_EQ(m->main.time_per_div, 0.0);
}

TEST(XControlInstance, CreatedOnce) {
    EXPECT_EQ(get_x_controller(), nullptr);
    XControl* x = create_x_controller();
    EXPECT_EQ(create_x_controller(), x);
    EXPECT_EQ(get_x_controller(), x);
}

} // namespace
