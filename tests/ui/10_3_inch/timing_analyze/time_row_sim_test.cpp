// A time row of the result list tapped on a held record of the simulated board: the real
// timebase takes the row's span as its scale and brings the row's middle to the screen centre,
// and the X cursors stand on the row's two edges.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/horizontal/XControl.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "platform/mono_clock.h"
#include "base/global_mutexes.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_result_list.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "widgets/kel_slider_table.h"
#include "tests/support/sim_core_board.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"
#include "core/horizontal/x_scale_table.h"

#include <cmath>

namespace osc::test {
namespace {

class TimeRowOnSimBoard : public TimingUiTest {
protected:
    static void SetUpTestSuite() {
        sim_core_board(); // the acquisition core first: the fixture then finds its controller
        TimingUiTest::SetUpTestSuite();
    }
    void SetUp() override {
        TimingUiTest::SetUp();
        kel_cursor_control::instance().init();
    }
    void settle() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        TimingUiTest::settle();
    }
};

TEST_F(TimeRowOnSimBoard, TimeRowScalesTheTimebaseToItsSpanAndCentresItsMiddle) {
    SimCoreBoard& b = sim_core_board();
    ASSERT_TRUE(b.fe_on && b.set_on && b.core_on);
    ASSERT_TRUE(show_ch1_alone(XSCALE_20US));
    AcquireControl* acq = get_acquire_controller();
    AcquireSystem* sys = get_acquire_system();
    XControl* x = get_x_controller();
    ASSERT_TRUE(acq && sys && x);
    ASSERT_EQ(x->get_scale_index(0, false), XSCALE_20US);
    osc::sim::SimBoardSignals s;
    s.set_channel(0, sim_sine(100000, 2.0));
    b.acq.set_signals(s);
    // A few records taken and read, as the acquisition thread does, before the stop.
    acq->run(6);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4 && !b.manager->is_idle(); ++k)
            b.manager->execute(acq->get_acq_status() != 0);
        b.acq.complete_acquisition();
        osc::ScopedFakeClock clock;
        sys->read(false);
    }

    c->set_analyze_type(ANALYZE_IIC, false);
    std::vector<stAnalyzeResultItem> rows = IIC_Analyzer::instance()->get_result_rows();
    ASSERT_FALSE(rows.empty());
    IIC_Analyzer::instance()->store_result(rows, 1);
    const uint16_t weights[8] = {2, 3, 3, 3, 3, 3, 3, 2};
    auto* l = new kel_analyze_result_list("ANALYZE_TABLE_IIC", weights, true);
    settle();

    set_acquisition_stopped(true);
    c->set_analyze_state(1, true);
    ASSERT_TRUE(c->is_data_held());

    const int cur = ChannelOrder::instance().get_current_channel();
    DATA_ZOOM_INFO main_info{}, zoom_info{};
    double align = 0;
    sys->get_data_info(0, &main_info, &zoom_info, &align, true, false, -1, -1);
    const double sample_ps = acq->get_source_info(cur) ? acq->get_source_info(cur)->SampleTime : 0.0;
    ASSERT_GT(main_info.SampleTime, 0.0);
    ASSERT_GT(sample_ps, 0.0);

    // A 400-sample edge pair 600 samples after the trigger point of the record; the analysis
    // gives each edge's index in the record and its time from the record's first sample.
    const double g = (double)zoom_info.FromTrigger;
    stAnalyzeParamPosition time;
    time.found = 1;
    time.kind = 0;
    time.source_a = 0;
    time.source_b = 1;
    time.first = g + 400;
    time.second = g + 800;
    time.first_time = (g + 400) * main_info.SampleTime;
    time.second_time = (g + 800) * main_info.SampleTime;
    // The waveform window the cursors stand in, showing the row's two sources.
    WaveWindow window(0, 0, 1000, 424);
    window.add_source(0);
    window.add_source(1);
    l->positions = {time};
    l->table->set_selected_row(0);
    l->on_row_selected();
    settle();

    const int want = find_scale_index(400 * sample_ps * 3.0 / 8.0);
    EXPECT_EQ(x->get_scale_index(0, false), want) << "the span sets the scale";
    EXPECT_NE(want, XSCALE_20US);
    EXPECT_NEAR(x->get_time(0, false), 600 * main_info.SampleTime, main_info.SampleTime)
        << "the row's middle, 600 samples after the trigger, is the new position";
    EXPECT_EQ(kel_cursor_control::instance().get_channel_sel(), 0x3u) << "exactly the row's two sources";
    // The cursors stand on the row's two samples at the new timebase: the screen's centre
    // column shows the position, a column a 125th of the scale.
    const double column_ps = x->get_scale_time(0, false) / 125.0;
    auto column_of = [&](double samples) {
        return 500 + (samples * main_info.SampleTime - x->get_time(0, false)) / column_ps;
    };
    EXPECT_NEAR(kel_cursor_control::instance().get_xa_index(0), column_of(400), 1.0) << "cursor A on the first edge";
    EXPECT_NEAR(kel_cursor_control::instance().get_xb_index(1), column_of(800), 1.0) << "cursor B on the second edge";
    l->close();
    IIC_Analyzer::instance()->clear();
    set_acquisition_stopped(false);
    settle();
}

} // namespace
} // namespace osc::test
