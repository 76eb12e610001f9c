// The area histogram on the simulated board's core objects: passes while acquiring, the
// horizontal and vertical statistics, the region setters, the data clears and the reply.
#include "core/hardware/AcqCoreProvider.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "base/TaskRegistry.h"
#include "ui/10_3_inch/area_histogram/area_links.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "core/area_zoom/kel_area_trans.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class AreaHisto : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TaskRegistry::instance())
            create_task_registry();
        h.init();
        kel_area_histo_control::reset_for_test();
        ctl = get_acquire_controller();
        ctl->set_data_valid(0, true);
        ctl->get_main_disp_info(0)->sample = 1;
        fill(5000);  // above the screen: no hits
        ctl->set_acq_status(1, false);
        h.set_type(0, false);
        h.set_ch_id(0, false);
        h.default_win();
        h.set_is_on(1, false);
    }
    void TearDown() override {
        ctl->set_acq_status(0, false);
        h.set_is_on(0, false);
    }
    void fill(float code, int from = 0, int to = 999) {
        float* d = ctl->get_main_disp_buffer(0);
        std::fill(d + from, d + to + 1, code);
    }
    double t(int column) { return get_time_from_x(0, column); }

    osc::test::CursorRig rig;
    kel_area_histo_control& h = kel_area_histo_control::instance();
    AcquireControl* ctl = nullptr;
};

TEST_F(AreaHisto, PassesRunOnlyWhileAcquiringYetTheDrawCountTicksEvery100ms) {
    osc::ScopedFakeClock clock;
    TaskRegistry* reg = TaskRegistry::instance();
    ctl->set_acq_status(0, false);
    fill(2048, 250, 750);
    reg->execute(1);  // every task due once on the fresh clock
    const int before = h.get_draw_count();
    clock->advance_ms(100);
    reg->execute(1);
    EXPECT_EQ(h.get_total(), 0u) << "stopped: no pass";
    EXPECT_EQ(h.get_draw_count(), (before + 1) % 256);
    clock->advance_ms(50);
    reg->execute(1);
    EXPECT_EQ(h.get_draw_count(), (before + 1) % 256) << "not yet due";
    ctl->set_acq_status(1, false);
    clock->advance_ms(50);
    reg->execute(1);
    EXPECT_EQ(h.get_total(), 501u) << "columns 250..750 in the band";
    EXPECT_EQ(h.get_draw_count(), (before + 2) % 256);
    h.set_is_on(0, false);
    const int off = h.get_draw_count();
    clock->advance_ms(100);
    reg->execute(1);
    EXPECT_EQ(h.get_draw_count(), off) << "off: the task returns at once";
}

TEST_F(AreaHisto, AColumnHitOnceIsNoExtremeButCountsForMedianAndMean) {
    fill(2048, 300, 300);
    fill(2048, 400, 402);
    h.update_snap();
    fill(5000, 300, 300);
    h.update_snap();
    const auto s = h.get_statistics();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->sample, 7u);
    EXPECT_EQ(s->peaks, 2u);
    EXPECT_DOUBLE_EQ(s->min, t(400));
    EXPECT_DOUBLE_EQ(s->max, t(402));
    EXPECT_NEAR(s->pk_pk, t(402) - t(400), 1e-15);
    EXPECT_DOUBLE_EQ(s->median, t(400)) << "second of four occupied columns";
    EXPECT_DOUBLE_EQ(s->mode, t(400));
    const double mean_column = (300 + 2 * (400 + 401 + 402)) / 7.0;
    EXPECT_NEAR(s->mean, t(0) + (t(1000) - t(0)) * mean_column / 1000, 1e-12);
    EXPECT_NEAR(s->bin_width, get_time_from_x_delta(0, 1), 1e-18);
    double var = 0;
    for (int c : {300, 400, 400, 401, 401, 402, 402})
        var += (c - mean_column) * (c - mean_column) / 7;
    EXPECT_NEAR(s->sigma, std::sqrt(var) * s->bin_width, 1e-12);
}

TEST_F(AreaHisto, ATraceOutsideTheBandGivesNoHitsAndPlaceholdersInTheReply) {
    h.update_snap();
    EXPECT_EQ(h.get_total(), 0u);
    char buf[512];
    const int n = h.format_result_block(buf, sizeof buf);
    ASSERT_GT(n, 0);
    const std::string text(buf, static_cast<std::size_t>(n));
    const std::string rows = "Sample,Peaks,Max,Min,PK_PK,Mean,Median,Mode,Bin Width,Sigma\n"
                             "0.000000e+00,0.000000e+00,--,--,--,--,--,--,--,--\n";
    const std::string count = std::to_string(rows.size() + 2);  // both line feeds counted
    EXPECT_EQ(text, "#9" + std::string(9 - count.size(), '0') + count + "\n\n" + rows);
    EXPECT_EQ(h.format_result_block(buf, 40), -1) << "refused whole";
    EXPECT_EQ(buf[0], 0);
}

TEST_F(AreaHisto, ANearlyZeroSpreadGivesASigmaNearZeroNotANumberError) {
    // 1e12 hits in column 684 and one in 685: the running sums lose the tiny spread and the
    // variance formula comes out a hair below zero.
    ctl->get_main_disp_info(0)->sample = 1e12;
    fill(2048, 684, 684);
    h.update_snap();
    ctl->get_main_disp_info(0)->sample = 1;
    fill(5000, 684, 684);
    fill(2048, 685, 685);
    h.update_snap();
    const auto s = h.get_statistics();
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(std::isnan(s->sigma));
    EXPECT_NEAR(s->sigma, 0, s->bin_width * 1e-3);
}

TEST_F(AreaHisto, RegionEdgesStayOrderedAndOnTheScreen) {
    const double right = h.get_right_time();
    h.set_left_time(right + 1e-3, false);
    EXPECT_DOUBLE_EQ(h.get_left_time(), right) << "zero width, not swapped";
    h.set_right_time(1.0, false);
    EXPECT_DOUBLE_EQ(h.get_right_time(), t(1000));
    EXPECT_EQ(h.get_right_x(), 1000);
    // A region touching the right edge counts up to column 999.
    fill(2048, 999, 999);
    h.update_snap();
    EXPECT_EQ(h.get_total(), 1u);
    h.set_bottom_voltage(5.0, false);
    EXPECT_DOUBLE_EQ(h.get_bottom_voltage(), h.get_top_voltage());
    // A channel moved three divisions up shows only up to +1 V: the default region stops there.
    rig.y->get_model(0)->set_position(1500, false);
    h.default_win();
    EXPECT_NEAR(h.get_top_voltage(), 1.0, 1e-9);
    EXPECT_NEAR(h.get_bottom_voltage(), -2.0, 1e-9);
    rig.y->get_model(0)->set_position(0, false);
}

TEST_F(AreaHisto, StatisticsSwitchKeepsTheDataAndTheOtherSettersClearIt) {
    fill(2048, 400, 600);
    h.update_snap();
    ASSERT_EQ(h.get_total(), 201u);
    h.set_is_statistics(1, false);
    EXPECT_EQ(h.get_total(), 201u);
    h.set_type(0, false);
    EXPECT_EQ(h.get_total(), 0u) << "the same type still clears";
    h.update_snap();
    // What clears it from outside: the main screen's monitor and the channel-order logic.
    connect_area_links();
    get_main_screen_parts().area_histogram.clear_histogram();
    EXPECT_EQ(h.get_total(), 0u);
    h.update_snap();
    WithAreaHistogramCore<AcqCoreProvider> core;
    EXPECT_TRUE(core.area_histogram_on());
    core.clear_area_histogram();
    EXPECT_EQ(h.get_total(), 0u);
    EXPECT_FALSE(h.get_hor_bins()[500]);
    h.set_type(2, false);
    EXPECT_FALSE(h.get_statistics().has_value());
}

TEST_F(AreaHisto, VerticalPassesCountRecordSamplesByCodeInsideTheTimeSpan) {
    AcquireModel* m = ctl->get_model(0);
    DATA_ZOOM_INFO& info = m->record(false).disp_info;
    info.Left = 0;
    info.Right = 1000;
    info.FromLeft = 0;
    info.FromRight = 10000;
    m->data.position = 0;
    m->data.probe = 1;
    float* wave = m->record(false).wave_buffer.get();
    // 10 samples a column; the recorded vertical setting equals the present one.
    m->data.yscale_index = rig.y->get_model(0)->get_scale();
    m->data.volt_per_div = 1000;
    m->data.fine = 0;
    for (int i = 0; i <= 10000; ++i)
        wave[i] = 2048 + static_cast<float>(i % 5) * 100;  // 0, 0.2 .. 0.8 V
    h.set_type(1, false);
    h.set_left_time(t(100), false);
    h.set_right_time(t(200), false);
    h.update_snap();
    const auto bins = h.get_ver_bins();
    const auto s = h.get_statistics();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->sample, 1001u) << "samples 1000..2000";
    EXPECT_EQ(bins[2048] + bins[2148] + bins[2248] + bins[2348] + bins[2448], 1001u);
    EXPECT_NEAR(s->min, 0.0, 1e-9);
    EXPECT_NEAR(s->max, 0.8, 1e-9);
    EXPECT_NEAR(s->median, 0.2, 1e-9) << "second of five occupied codes";
    EXPECT_NEAR(s->mean, 0.4, 1e-3);
    EXPECT_NEAR(s->bin_width, 1.0 / 500, 1e-12);
}

} // namespace
