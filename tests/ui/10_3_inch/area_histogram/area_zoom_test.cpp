// The area zoom window on the real timebase: ratios, edge limits, moves, the default window
// and the zoom timebase and display-engine gain it programs on the simulated FPGA.
#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/horizontal/XModel.h"
#include "ui/10_3_inch/area_histogram/area_links.h"
#include "widgets/area_zoom_links.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_trans.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace {

class AreaZoom : public ::testing::Test {
protected:
    void SetUp() override {
        z.init();
        kel_area_zoom_control::reset_for_test();
        z.default_win(false);
        drain_prompts();
    }
    static int drain_prompts() {
        int n = 0;
        PromptItem p;
        while (PromptManager::instance().pop_all(&p, false) || PromptManager::instance().pop_all(&p, true))
            ++n;
        return n;
    }
    double screen() { return get_screen_right_time() - get_screen_left_time(); }

    osc::test::CursorRig rig;
    kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
};

TEST_F(AreaZoom, TheDefaultWindowIsThreePointTwoDivisionsAroundTheCentreAndCodes1048To3048) {
    EXPECT_NEAR(z.get_left_time(), -1.6 * rig.kDivision, 1e-12);
    EXPECT_NEAR(z.get_right_time(), 1.6 * rig.kDivision, 1e-12);
    EXPECT_NEAR(z.get_hor_mul(), 2.5, 1e-9);
    EXPECT_DOUBLE_EQ(z.get_top_adc(), 3048);
    EXPECT_DOUBLE_EQ(z.get_bottom_adc(), 1048);
    EXPECT_DOUBLE_EQ(z.get_ver_mul(), 2);
    EXPECT_NEAR(z.get_left_pos(), 300, 1e-9);
    EXPECT_NEAR(z.get_right_pos(), 700, 1e-9);
}

// A switch change resets the window once: where the change is made (a remote client, which sets
// its own window next) or on the view's later pass, whichever comes first; the other keeps the
// window set in between.
TEST_F(AreaZoom, ASwitchChangeResetsTheWindowOnce) {
    z.reset_for_switch(true);
    z.set_area_time(-0.5 * rig.kDivision, 0.5 * rig.kDivision, true, true);
    z.reset_for_switch(true);
    EXPECT_NEAR(z.get_left_time(), -0.5 * rig.kDivision, 1e-12);
    EXPECT_NEAR(z.get_hor_mul(), 8, 1e-9);
    z.reset_for_switch(false);
    EXPECT_NEAR(z.get_hor_mul(), 2.5, 1e-9);
}

TEST_F(AreaZoom, RatioOneShowsTheWholeScreenAndTooLargeARatioIsReduced) {
    z.set_hor_mul(1, false);
    EXPECT_DOUBLE_EQ(z.get_left_time(), get_screen_left_time());
    EXPECT_DOUBLE_EQ(z.get_right_time(), get_screen_right_time());
    // At 100 ns per division the window may not be narrower than 4 ns: ratio 200 at most.
    ASSERT_TRUE(rig.x->set_scale_index(0, find_scale_index(1e5), false, false));
    const double max = z.get_max_hor_mul();
    ASSERT_DOUBLE_EQ(max, 200);
    z.set_hor_mul(1000, false);
    EXPECT_NEAR(z.get_hor_mul(), max, max * 1e-9);
}

TEST_F(AreaZoom, RatioStepsGoByPowersOfTwoAndStopAtTheLimitsWithAWarning) {
    struct Row {
        double from;
        int step;
        double to;
        bool warned;
    };
    for (const Row& r : {Row{256, 1, 256, true}, Row{3, 1, 4, false}, Row{1, -1, 1, true}, Row{2.5, -1, 1, false}}) {
        z.set_hor_mul(r.from, false);
        drain_prompts();
        z.step_hor_mul(r.step, false);
        EXPECT_NEAR(z.get_hor_mul(), r.to, r.to * 1e-9) << r.from;
        EXPECT_EQ(drain_prompts() > 0, r.warned) << r.from;
    }
}

TEST_F(AreaZoom, EdgesKeepTheMinimumSpan) {
    const double right = z.get_right_time();
    z.set_left_time(right + 1e-3, false, false);
    EXPECT_NEAR(z.get_left_time(), right - screen() / 256, 1e-15);
    EXPECT_DOUBLE_EQ(z.get_right_time(), right);
    z.set_top_adc(500, false);
    EXPECT_DOUBLE_EQ(z.get_top_adc(), 1048 + 15.625);
    z.set_bottom_adc(4000, false);
    EXPECT_DOUBLE_EQ(z.get_bottom_adc(), 1048 + 15.625 - 15.625);
    z.set_ver_mul(1, false);
    EXPECT_DOUBLE_EQ(z.get_top_adc(), 4048);
    EXPECT_DOUBLE_EQ(z.get_bottom_adc(), 48);
}

TEST_F(AreaZoom, HorizontalMovesTakeTheLeadingEdgeFirst) {
    // A window one column wider than the minimum: either order that moved the trailing
    // edge first would clamp it against the other one.
    z.set_hor_mul(100, false);
    const double l = z.get_left_time(), r = z.get_right_time();
    const double step = get_time_from_x_delta(0, 5);
    z.move_horizontal(-5, false);
    EXPECT_NEAR(z.get_left_time(), l - step, 1e-15);
    EXPECT_NEAR(z.get_right_time(), r - step, 1e-15);
    z.move_horizontal(5, false);
    EXPECT_NEAR(z.get_left_time(), l, 1e-15);
    EXPECT_NEAR(z.get_right_time(), r, 1e-15);
}

TEST_F(AreaZoom, TheYOffsetCentresTheWindowForTheChannelPosition) {
    // Window 1048..3048 around 2048: gain 2; a channel at 100 is drawn at 200, offset 100.
    EXPECT_DOUBLE_EQ(z.get_y_offset(100), 100);
    z.set_top_adc(2548, false);
    z.set_bottom_adc(2048, false);
    // Window mid 2298 (250 above the centre), gain 8.
    EXPECT_DOUBLE_EQ(z.get_y_offset(0), -2000);
    WithAreaZoomEngineLinks<AcqEngineLinks> links;
    float gain = 0;
    double pos = 0;
    ASSERT_TRUE(links.area_zoom(0, 0, &gain, &pos));
    EXPECT_FLOAT_EQ(gain, 8);
    EXPECT_DOUBLE_EQ(pos, -2000);
}

// The acquisition thread reads the zoom record while the UI thread programs new windows; the
// thread sanitizer build runs this to show that the record is written under its lock. The
// timebase passes the record through its own steps on the way, so only the end is checked.
TEST_F(AreaZoom, TheZoomRecordIsReadWhileAWindowIsProgrammed) {
    auto window = [this] {
        const XTimebaseRecord r = rig.x->get_record(0, true);
        return std::make_pair(r.zoom_centre, r.zoom_width);
    };
    z.set_hor_mul(4, false);
    z.update_hw();
    const auto narrow = window();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            window();
            ++reads;
        }
    });
    while (reads.load() == 0)  // the reader runs before the first window is programmed
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        if (i % 2)
            z.set_hor_mul(4, false);
        else
            z.default_win(false);
        z.update_hw();
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(window(), narrow);
}

TEST_F(AreaZoom, UpdateHwProgramsTheZoomTimebaseAndCommand16WritesTheZoomGain) {
    // The default window: 3.2 divisions of 500 us, 200 us per zoom division. The zoom
    // timebase may not be slower than the acquired record's: acquire one at 500 us first.
    HW_TaskManager* m = rig.board.manager;
    AcquireControl* ctl = get_acquire_controller();
    ctl->run(6);
    while (!m->is_idle())
        m->execute(true);
    rig.board.acq.complete_acquisition();
    get_acquire_system()->read(false);
    ctl->set_acq_status(0, false);
    while (!m->is_idle())
        m->execute(false);
    z.update_hw();
    EXPECT_EQ(rig.x->get_scale_index(0, true), find_scale_index(200e6));
    EXPECT_EQ(rig.x->get_fine(0, true), 0);
    EXPECT_NEAR(rig.x->get_scale_time(0, true), 200e6, 1);
    EXPECT_EQ(rig.x->get_depth(0, true), 500) << "window centred on the trigger";
    EXPECT_NEAR(rig.x->get_time(0, true), 0, 1);
    const XTimebaseRecord zr = rig.x->get_record(0, true);
    EXPECT_EQ(zr.zoom_width, 400);
    EXPECT_EQ(zr.zoom_centre, 500);
    EXPECT_FALSE(m->is_idle()) << "command 16 pending";

    // The display engine's zoom gain follows the vertical ratio through command 16.
    set_acq_engine_links(new WithAreaZoomEngineLinks<AcqEngineLinks>());  // lives for the process
    z.set_ver_mul(4, false);
    while (!m->is_idle())
        m->execute(false);
    z.update_hw();
    rig.board.fpga.clear_logs();
    while (!m->is_idle())
        m->execute(false);
    // CH1's draw gain (register 222, gain x 256) and its zoom gain (register 1056).
    int draw = -1, zoom = -1;
    for (const auto& w : rig.board.fpga.write_log()) {
        if (w.addr == 222)
            draw = w.value;
        if (w.addr == 1056)
            zoom = w.value;
    }
    ASSERT_GT(draw, 0) << "command 16 wrote the draw parameters";
    EXPECT_NEAR(zoom, z.get_ver_mul() * draw, z.get_ver_mul()) << "zoom gain = ratio x gain x 256";
}

TEST_F(AreaZoom, TheMainWindowAndTheZoomFactorBoxesReachTheZoomWindow) {
    connect_area_links();
    const area_zoom_links f = area_zoom_program_links();
    area_dock_links& d = get_area_dock_links();
    EXPECT_NEAR(f.get_hor_mul(), 2.5, 1e-9);
    f.step_hor_mul(1, true);
    EXPECT_NEAR(z.get_hor_mul(), 4, 1e-9);
    f.set_ver_mul(true, 4);
    EXPECT_DOUBLE_EQ(f.top_adc() - f.bottom_adc(), 1000);
    EXPECT_DOUBLE_EQ(d.ver_mul(), 4);
    EXPECT_EQ(d.zoom_left_pos(), static_cast<int>(std::lround(z.get_left_pos())));
    const double top = z.get_top_adc();
    d.move_ver(100);
    EXPECT_DOUBLE_EQ(z.get_top_adc(), top + 100);
}

} // namespace
