#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/fpga/SimFpga.h"
#include "core/horizontal/XSystem.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "tests/core/horizontal/x_fixture.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

TEST(XScaleTable, FindIndex) {
    struct Case {
        double t;
        int above, below;
    } cases[] = {
        {1000000.5, 18, 18}, {1000002, 19, 18}, {0.5, 0, 0}, {2e15, 45, 45},
        {1999990, 19, 18},   {1999999, 19, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_scale_index(c.t), c.above) << c.t;
        EXPECT_EQ(find_scale_index_below(c.t), c.below) << c.t;
    }
    EXPECT_STREQ(get_scale_label(18), "XSCALE_1US");
    EXPECT_EQ(get_scale_table_time_per_point(18, 125).first, 8000.0);
}

TEST(XScaleTable, MergeForARatio) {
    struct Case {
        std::int64_t a, b, real, merge;
    } cases[] = {
        {3, 10, 8, 4},          // power-of-two branch
        {5, 10, 8, 2},          // 1 us/div, depth 5000
        {100, 10000, 8, 160},   // 1 ms/div, depth 100,000: fallback 8 -> 80 -> 160
        {1000, 10000, 8, 16},   // depth 1,000,000
        {1, 100, 8, 160},       // 2^2 5^2 lacks the hardware's 2^3: rounded up
        {1, 40, 8, 40},         // 2^3 * 5: hardware factor times 5
        {1, 200, 40, 200},      // h above a large rate: exact multiple kept
        {7, 1000, 8, 160},      // 7 never divides b * 10^k: bounded search, then fallback
    };
    for (const Case& c : cases)
        EXPECT_EQ(calulate_real_pre_sample(c.a, c.b, c.real), c.merge) << c.a << " " << c.b << " " << c.real;
}

class XTable : public XTest {};

TEST_F(XTable, PreSampleEntries) {
    EXPECT_FALSE(calculate_pre_sample_new(18, 10000, 1000, 125, 800) && get_scale_entry(18).merge != 1);
    EXPECT_EQ(get_scale_entry(18).merge, 1);
    EXPECT_TRUE(calculate_pre_sample_new(18, 5000, 1000, 125, 800));
    EXPECT_EQ(get_scale_entry(18).merge, 2);
    EXPECT_EQ(get_scale_entry(18).real_sample_time, 1600.0);
    EXPECT_FALSE(calculate_pre_sample_new(18, 5000, 1000, 125, 800));  // unchanged
    EXPECT_TRUE(calculate_pre_sample_new(27, 100000, 1000, 125, 800));
    EXPECT_EQ(get_scale_entry(27).merge, 160);
    EXPECT_EQ(get_scale_entry(27).real_sample_time, 128000.0);
    calculate_pre_sample_new(27, 1000000, 1000, 125, 800);
    EXPECT_EQ(get_scale_entry(27).merge, 16);
    // No pipeline: an entry never calculated reads merge 1, not 0.
    links.linked = false;
    EXPECT_EQ(get_scale_merge(30), 1);
}

// The simulated FPGA behind the program's link, one per test program.
struct SimRig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    BRISKA_FPGA link;
    hw_interface* hw = create_hw_interface();
};

SimRig& sim_rig() {
    static SimRig r;
    return r;
}

std::uint64_t reg48(osc::sim::SimFpga& f, int lo, int mid, int hi) {
    return f.peek(lo) | (std::uint64_t{f.peek(mid)} << 16) | (std::uint64_t{f.peek(hi)} << 32);
}

class XDepthSync : public XTest {
protected:
    void SetUp() override {
        rig = &sim_rig();
        XTest::SetUp();
        link();
        sys.reset(new XSystem(x.get()));
    }
    osc::sim::SimFpga& fpga() { return rig->fpga; }
    SimRig* rig = nullptr;
    std::unique_ptr<XSystem> sys;
};

TEST_F(XDepthSync, CentredTriggerAndDelayedRecord) {
    links.depth = 10000;
    links.interval = 800;
    x->update_model_record(x->get_channel_model(0), 18, false);
    ASSERT_EQ(x->get_sample_time(0, false), 800.0);
    sys->depth_hw_sync();
    EXPECT_EQ(fpga().peek(160) | (fpga().peek(784) << 16), 10128u);
    EXPECT_EQ(reg48(fpga(), 194, 196, 302), 0u);
    EXPECT_EQ(reg48(fpga(), 190, 192, 300), 5000u / 8);  // one channel: 8 samples a clock word
    EXPECT_EQ(x->get_trigger_pos(0, false), 0);

    links.depth = 25000;
    sys->depth_hw_sync();
    EXPECT_EQ(fpga().peek(160) | (fpga().peek(784) << 16), 66128u);

    // Centre 10 us after the trigger: beyond the pre-trigger half of 10,000 samples of 800 ps.
    links.depth = 10000;
    x->set_depth(0, 500 - 1250, false, true);  // the sync derives xTime from the position
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    sys->depth_hw_sync();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::int64_t count = -static_cast<std::int64_t>((10e6 - 5000 * 800) / 6400);
    EXPECT_NE(out.find("DelayCnt = " + std::to_string(count)), std::string::npos);
    EXPECT_EQ(reg48(fpga(), 194, 196, 302), static_cast<std::uint64_t>(count) & 0xFFFFFFFFFFFFull);
    EXPECT_EQ(reg48(fpga(), 190, 192, 300), static_cast<std::uint64_t>(5000 - 12500) & 0xFFFFFFFFFFFFull);
    EXPECT_EQ(fpga().peek(188), 0);
    EXPECT_EQ(x->get_trigger_pos(0, false), 5000 - 12500);
}

TEST_F(XDepthSync, NoReferenceChannelWritesNothingAndZeroExtractIsSafe) {
    for (bool& a : links.active)
        a = false;
    fpga().poke(160, 0x1234);
    sys->depth_hw_sync();
    EXPECT_EQ(fpga().peek(160), 0x1234);
    links.la = true;  // the digital channels make CH3 the reference
    sys->depth_hw_sync();
    EXPECT_NE(fpga().peek(160), 0x1234);
    // The acquisition's ratios before its pipeline exists (one stored sample a point, no
    // decimation); quad-mode rate: 2 points per clock word.
    EXPECT_EQ(fpga().peek(188), (1 * 1000 / 2) / 2);
    // A mapping that failed answers both ratios 0: no pre-trigger points, and no division.
    links.mapping_failed = true;
    fpga().poke(188, 0x1234);
    sys->depth_hw_sync();
    EXPECT_EQ(fpga().peek(188), 0);
}

TEST_F(XDepthSync, ZoomAndXySwitches) {
    x->set_xy_sources(1, 3, true);
    x->set_zoom_enable(true, true);
    x->set_timebase_mode(1, true);
    sys->zoom_mode_hw_sync();
    EXPECT_EQ(fpga().peek(272), 1);
    EXPECT_EQ(fpga().peek(274), 1);
    EXPECT_EQ(fpga().peek(276), (1 << 1) | (1 << 3));
}

} // namespace

namespace {

// The acquisition thread recalculates entries while the UI thread reads them: every read
// is one whole entry (merge times interval is its stored-sample interval).
TEST(XScaleTableThreads, EntriesAreReadWhole) {
    reset_scale_table();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int n = 0; n < 20000; ++n)
            calculate_pre_sample_new(27, n % 2 ? 100000 : 1000000, 1000, 125, n % 3 ? 800 : 1600);
        stop = true;
    });
    int torn = 0;
    while (!stop) {
        const XScaleEntry e = get_scale_entry(27);
        if (e.merge > 1 && e.real_sample_time != e.merge * static_cast<double>(e.sample_time))
            ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    reset_scale_table();
}

} // namespace

#include "core/hardware/HwCallbackRegistry.h"
#include "core/hardware/HwPassHooks.h"

namespace {

TEST(XSystemInstance, CreatedOnceWithItsTasksBound) {
    EXPECT_EQ(get_x_controller(), nullptr);
    EXPECT_EQ(get_x_system(), nullptr);
    ASSERT_TRUE(create_x_system());
    XControl* x = get_x_controller();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(create_x_controller(), x);
    EXPECT_TRUE(create_x_system());
    EXPECT_EQ(get_x_system()->xcontrol(), x);
    HwTaskItem item;
    for (const char* name : {kHwCbDepth, kHwCbSample, kHwCbZoomMode})
        EXPECT_TRUE(hw_callbacks().find(name, &item)) << name;
    EXPECT_TRUE(static_cast<bool>(hw_pass_hooks().timebase.refresh_scale_table));
    get_x_system()->associate_with_acquire_system(nullptr);  // logged, link kept unset
    EXPECT_EQ(x->acquire_system(), nullptr);
    get_x_system()->associate_with_acquire_system(fake_acquire_system());
    EXPECT_EQ(x->acquire_system(), fake_acquire_system());
}

} // namespace
