// The cursor control: positions kept per waveform window through timebase and X-mode changes,
// steps, Y and XY codes, the resets, the couplings to the measurement gate and the math
// advance range, the result tick and the cursor LEDs on the simulated key panel.
#include "board/input/KeyPanelUart.h"
#include "core/panel_leds/PanelLedControl.h"
#include "board/sim/panel/SimInputApi.h"
#include "board/sim/panel/SimPanel.h"
#include "plugins/cursor/cursor_links.h"
#include "ui/10_3_inch/cursor/cursor_links_connect.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/hardware/kel_interface_hw_sync.h"
#include "data/lvgl_interface/kel_obj.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "core/panel_leds/knob_led.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "core/acquire/AcquireControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

int g_fake_lv_object;

// A UI object that observes the position-change signal.
struct View : kel_obj {
    View() { obj = reinterpret_cast<lv_obj_t*>(&g_fake_lv_object); }
};

int drain_updates() {
    int n = 0;
    kel_obj::update_entry e;
    while (kel_obj::pop_update(&e))
        ++n;
    return n;
}

class CursorControl : public ::testing::Test {
protected:
    void SetUp() override {
        rig.c.model()->current_update_pos->bind(&view);
        get_cursor_links().set_meas_area = [this](int area, bool) { meas_areas.push_back(area); };
        drain_updates();
    }
    void TearDown() override {
        rig.c.model()->current_update_pos->unbind(&view);
        get_cursor_links().set_meas_area = nullptr;
        drain_updates();
    }
    WaveWindow& w() { return *rig.main; }
    void expect_reset(WaveWindow& win) {
        EXPECT_NEAR(win.get_cursor_x0_time(), -2 * rig.kDivision, 1e-15);
        EXPECT_NEAR(win.get_cursor_x1_time(), 2 * rig.kDivision, 1e-15);
        EXPECT_EQ(win.get_cursor_x0(), 300);
        EXPECT_EQ(win.get_cursor_x1(), 700);
        EXPECT_EQ(win.get_cursor_y0(), 1048);
        EXPECT_EQ(win.get_cursor_y1(), 3048);
    }
    void scramble(WaveWindow& win) {
        win.set_cursor_x0(10, false);
        win.set_cursor_x1(20, false);
        win.set_cursor_x0_time(1e-4, false);
        win.set_cursor_x1_time(2e-4, false);
        win.set_cursor_y0(500, false);
        win.set_cursor_y1(600, false);
    }

    osc::test::CursorRig rig;
    kel_cursor_control& c = rig.c;
    View view;
    std::vector<int> meas_areas;
};

TEST_F(CursorControl, ASourceWithoutAWindowHasNoPositionsYetSettersStillNotify) {
    rig.y->get_model(9)->set_active(true, false);
    EXPECT_EQ(c.get_xa_index(9), 77);
    EXPECT_EQ(c.get_xb_index(9), 0);
    double t = 0;
    EXPECT_FALSE(c.get_x_time(&t, 0, 9));
    EXPECT_FALSE(c.get_y_volt_value(&t, 0, 9));
    c.set_x_value(0, 9, 1e-3, true);
    c.adjust_xa_line(10, 9, true);
    c.set_y_volt_value(0, 9, 1.0, true);
    EXPECT_EQ(drain_updates(), 3);
    // An unusable source (closed, or above 15) is left alone, notification included.
    c.set_y_volt_value(0, 2, 1.0, true);
    c.set_y_volt_value(0, 17, 1.0, true);
    EXPECT_EQ(drain_updates(), 0);
    EXPECT_FALSE(c.get_y_volt_value(&t, 0, 17));
}

TEST_F(CursorControl, DelayModeKeepsTimesAndPositionModeKeepsColumnsAcrossATimebaseChange) {
    c.set_x_value(0, 0, 2 * rig.kDivision, false);
    ASSERT_EQ(c.get_xa_index(0), 750);
    ASSERT_TRUE(rig.x->set_scale_index(0, XSCALE_1MS, false, false));
    EXPECT_EQ(c.get_xa_index(0), 625) << "delay mode: the time stays, the column follows";
    double t = 0;
    ASSERT_TRUE(c.get_x_time(&t, 0, 0));
    EXPECT_NEAR(t, 2 * rig.kDivision, 1e-12);

    c.set_x_mode(1, false);
    ASSERT_TRUE(rig.x->set_scale_index(0, XSCALE_500US, false, false));
    EXPECT_EQ(c.get_xa_index(0), 625) << "position mode: the column stays, the time follows";
    ASSERT_TRUE(c.get_x_time(&t, 0, 0));
    EXPECT_NEAR(t, rig.kDivision, 1e-12);
    // A remote value in position mode lands as a column.
    c.set_x_value(1, 0, -rig.kDivision, false);
    EXPECT_EQ(w().get_cursor_x1(), 375);
}

TEST_F(CursorControl, XModeChangesCarryPositionsOverAndTheSameModeChangesNothing) {
    w().set_cursor_x0_time(-2 * rig.kDivision, false);
    w().set_cursor_x1_time(0.5 * rig.kDivision, false);
    c.set_x_mode(1, true);
    EXPECT_EQ(w().get_cursor_x0(), 250);
    EXPECT_EQ(w().get_cursor_x1(), 563);
    EXPECT_EQ(drain_updates(), 0);

    w().set_cursor_x0(100, false);
    c.set_x_mode(1, true);
    EXPECT_EQ(w().get_cursor_x0(), 100);
    EXPECT_EQ(drain_updates(), 0);

    c.set_x_mode(0, true);
    EXPECT_NEAR(w().get_cursor_x0_time(), -3.2 * rig.kDivision, 1e-12);
    EXPECT_EQ(drain_updates(), 1);

    scramble(w());
    c.set_x_mode(2, true);
    expect_reset(w());
    EXPECT_EQ(drain_updates(), 1);
}

struct StepCase {
    const char* name;
    int mode;
    bool together;
    bool move_b;
    int step;
    int a, b;  // columns after the step, from 250 and 750
};

class CursorSteps : public CursorControl, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CursorSteps, MoveTheCursorAndInTrackModeItsPartnerUpToTheScreenEdge) {
    const StepCase& s = GetParam();
    c.set_x_mode(static_cast<std::uint8_t>(s.mode), false);
    w().set_cursor_x0(250, false);
    w().set_cursor_x1(750, false);
    w().set_cursor_x0_time(-2 * rig.kDivision, false);
    w().set_cursor_x1_time(2 * rig.kDivision, false);
    c.set_cursor_together(s.together, false);
    const auto step = static_cast<std::int16_t>(s.step);
    s.move_b ? c.adjust_xb_line(step, 0, true) : c.adjust_xa_line(step, 0, true);
    EXPECT_EQ(c.get_xa_index(0), s.a);
    EXPECT_EQ(c.get_xb_index(0), s.b);
    EXPECT_EQ(drain_updates(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorSteps,
    ::testing::Values(StepCase{"ColumnsIndependent", 1, false, false, 50, 300, 750},
                      StepCase{"ColumnsTrack", 1, true, false, 50, 300, 800},
                      StepCase{"ColumnsTrackFromB", 1, true, true, -100, 150, 650},
                      StepCase{"ColumnsStopAtTheRightEdge", 1, true, false, 32767, 1000, 1000},
                      StepCase{"ColumnsStopAtTheLeftEdge", 1, false, false, -1000, 0, 750},
                      StepCase{"TimesIndependent", 0, false, false, 50, 300, 750},
                      StepCase{"TimesTrack", 0, true, true, 25, 275, 775},
                      StepCase{"TimesStopAtTheRightEdge", 0, false, true, 500, 250, 1000},
                      StepCase{"TimesStopAtTheLeftEdge", 0, true, false, -32768, 0, 0}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(CursorControl, YCursorVoltagesStopAtTheScreenAndALineOtherThanAOrBStoresNothing) {
    c.set_y_volt_value(0, 0, 1e6, false);
    EXPECT_EQ(w().get_cursor_y0(), 4048);
    c.set_y_volt_value(1, 0, -1e6, false);
    EXPECT_EQ(w().get_cursor_y1(), 48);
    c.set_y_volt_value(2, 0, 1.0, false);
    EXPECT_EQ(w().get_cursor_y0(), 4048);
    EXPECT_EQ(w().get_cursor_y1(), 48);
    c.set_y_volt_value(0, 0, 1.0, false);
    c.set_y_volt_value(1, 0, -0.5, false);
    EXPECT_EQ(w().get_cursor_y0(), 2548);
    EXPECT_EQ(w().get_cursor_y1(), 1798);
    double d = 0;
    ASSERT_TRUE(c.get_y_volt_delta(&d, 0));
    EXPECT_DOUBLE_EQ(d, 1.5);
}

TEST_F(CursorControl, AnOffsetChannelReadsBackTheVoltageWrittenAndTheLineSitsOnTheTrace) {
    struct Row {
        bool invert;
        std::int16_t code;  // where a 1 V level of the trace is drawn
    };
    YModel* m = rig.y->get_model(0);
    m->set_offset(0.5f, false);
    ASSERT_FLOAT_EQ(m->get_offset(), 0.5f);
    for (const Row& r : {Row{false, 2798}, Row{true, 2298}}) {
        m->set_invert(r.invert, false);
        c.set_y_volt_value(0, 0, 1.0, false);
        EXPECT_EQ(w().get_cursor_y0(), r.code) << r.invert;
        double v = 0;
        ASSERT_TRUE(c.get_y_volt_value(&v, 0, 0));
        EXPECT_NEAR(v, 1.0, 1e-6) << r.invert;
        c.set_x_volt_xy(1, -0.25, false);
        ASSERT_TRUE(c.get_x_volt_xy(&v, 1));
        EXPECT_NEAR(v, -0.25, 1e-6) << r.invert;
    }
    m->set_invert(false, false);
    m->set_offset(0.0f, false);
}

TEST_F(CursorControl, XyStepsStopBothCursorsAtTheScreenEdges) {
    kel_cursor_model* m = c.model();
    c.set_cursor_together(1, false);
    m->xy_x_ref2->set(100, false);
    c.adjust_xy_xa_line(-500, true);
    EXPECT_EQ(m->xy_x_ref1->get(), 548);
    EXPECT_EQ(m->xy_x_ref2->get(), 48) << "the partner stops at the bottom like the moved cursor";
    m->xy_y_ref2->set(4000, false);
    c.adjust_xy_yb_line(32767, false);
    EXPECT_EQ(m->xy_y_ref2->get(), 4048);
    EXPECT_EQ(m->xy_y_ref1->get(), 4048) << "a long step past the top stays at the top";
    c.set_cursor_together(0, false);
    c.adjust_xy_xb_line(100, false);
    EXPECT_EQ(m->xy_x_ref1->get(), 548);
    EXPECT_EQ(m->xy_x_ref2->get(), 148);
    // Volts of the XY X source (CH1 at 1 V per division).
    c.set_x_volt_xy(0, 1.0, false);
    double v = 0;
    ASSERT_TRUE(c.get_x_volt_xy(&v, 0));
    EXPECT_DOUBLE_EQ(v, 1.0);
    EXPECT_EQ(m->xy_x_ref1->get(), 2548);
}

TEST_F(CursorControl, TurningOnOrOffEvenToTheSameStateResetsEveryCursorWindow) {
    WaveWindow* math = rig.add_window({4});
    for (std::uint8_t on : {0, 0, 1, 1, 0}) {
        scramble(w());
        scramble(*math);
        meas_areas.clear();
        c.set_cursor_on_off(on, true);
        EXPECT_EQ(c.get_cursor_on_off(), on);
        expect_reset(w());
        expect_reset(*math);
        EXPECT_EQ(meas_areas, on ? std::vector<int>{} : std::vector<int>{0}) << "off clears the measurement gate";
    }
}

TEST_F(CursorControl, AmplitudeTypeClearsTheGateAndTheMathRangesWhichSwitchItBackToTime) {
    MathControl* mc = get_math_controller();
    ASSERT_NE(mc, nullptr);
    for (int ch = 4; ch <= 7; ++ch)
        mc->set_advance_range(ch, 1, false);
    for (std::uint8_t type : {0, 2}) {
        c.set_type(type, false);
        EXPECT_TRUE(meas_areas.empty());
        EXPECT_EQ(mc->get_advance_range(6), 1);
    }
    c.set_type(1, false);
    EXPECT_EQ(c.get_current_line(), 2);
    EXPECT_EQ(meas_areas, std::vector<int>{0});
    for (int ch = 4; ch <= 7; ++ch)
        EXPECT_EQ(mc->get_advance_range(ch), 0) << ch;

    mc->set_advance_range(5, 0, false);
    EXPECT_EQ(c.get_type(), 1) << "clearing a range leaves the type alone";
    mc->set_advance_range(5, 1, false);
    EXPECT_EQ(c.get_type(), 0);
    EXPECT_EQ(c.get_current_line(), 0);
    EXPECT_EQ(mc->get_advance_range(5), 1);
}

TEST_F(CursorControl, TheResultTickWrapsAndRestsWhileTheCursorsAreOff) {
    c.model()->current_result_change->set(254, false);
    c.model()->current_on_off->set(1, false);
    c.cursor_task();
    EXPECT_EQ(c.get_result_change(), 255);
    c.cursor_task();
    EXPECT_EQ(c.get_result_change(), 0);
    c.model()->current_on_off->set(0, false);
    c.cursor_task();
    EXPECT_EQ(c.get_result_change(), 0);
}

TEST_F(CursorControl, TheWaveformWindowsAndTheCompositionReachTheRealCursors) {
    connect_cursor_links();
    cursor_dock_links& d = get_cursor_dock_links();
    const WaveCursorSources& v = wave_display_hooks().cursors;
    c.set_x_mode(1, false);
    w().set_cursor_x0(300, false);
    w().set_cursor_x1(700, false);
    c.set_cursor_together(1, false);
    d.move_xa(50, 0);
    EXPECT_EQ(d.xa_index(0), 350);
    EXPECT_EQ(d.xb_index(0), 750);
    EXPECT_TRUE(d.cursor_together());
    EXPECT_EQ(drain_updates(), 1);

    float* buf = get_acquire_controller()->get_main_disp_buffer(0);
    ASSERT_NE(buf, nullptr);
    buf[350] = 2500;
    buf[749] = 1500;
    c.set_channel_sel(1u << 0, false);
    c.model()->current_on_off->set(1, false);
    EXPECT_EQ(d.cursor_on_off(), 1);
    EXPECT_TRUE(v.points_shown());
    EXPECT_EQ(v.source_mask(), 1u);
    int column = 0;
    float code = 0;
    ASSERT_TRUE(v.crossing(w(), 1, 0, &column, &code));
    EXPECT_EQ(column, 750);
    EXPECT_EQ(code, 1500);
    // The composition asks while it holds the window: the answer must not look it up again
    // (that took the window's lock a second time and stopped the screen).
    EXPECT_TRUE(w().draw_wave(false));
    EXPECT_EQ(v.cursor_index(0), 350) << "XY markers take the X source's cursor columns";
    int xs = -1, ys = -1;
    ASSERT_TRUE(v.xy_sources(&xs, &ys));
    EXPECT_EQ(xs, 0);
    EXPECT_EQ(ys, 1);
    c.set_type(1, false);
    EXPECT_FALSE(v.points_shown()) << "crossing points belong to time cursors";
}

// ---- the cursor LEDs on the simulated key panel ----

class CursorLeds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(osc::sim::start_sim_panel());
        ASSERT_NE(create_key_panel(), nullptr);
        set_panel_led_state_source({[] { return PanelLedState{}; }});
        if (!PanelLedControl::instance()) {
            ASSERT_NE(PanelLedControl::create(), nullptr);
        }
    }
    void TearDown() override {
        set_panel_led_state_source({});
        destroy_key_panel();
        osc::sim::stop_sim_panel();
    }
    // The last value the panel received for an LED entry (-1: none), waiting up to two seconds.
    static int led_frame(int entry, int expected) {
        const std::uint8_t id = PanelLedControl::instance()->led_id(entry);
        int last = -1;
        for (int i = 0; i < 2000; i++) {
            last = -1;
            for (const auto& f : osc::sim::sim_panel().led_frames())
                if (f.bytes.size() >= 5 && f.bytes[3] == id)
                    last = f.bytes[4] ? 1 : 0;
            if (last == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return last;
    }
    osc::test::CursorRig rig;
};

TEST_F(CursorLeds, CursorsOnLightBothLedsOffDarkensThemAndTheHardwarePassResendsThem) {
    rig.c.set_cursor_on_off(1, false);
    EXPECT_EQ(led_frame(37, 1), 1);
    EXPECT_EQ(led_frame(38, 1), 1);
    // Another feature darkens them; the hardware pass after a setup recall restores them.
    PanelLedControl::instance()->set_led(37, false);
    PanelLedControl::instance()->set_led(38, false);
    PanelLedControl::instance()->update_to_hw();
    ASSERT_EQ(led_frame(38, 0), 0);
    sync_all_hw_objects();
    EXPECT_EQ(led_frame(37, 1), 1);
    EXPECT_EQ(led_frame(38, 1), 1);
    // A value field giving up the knob leaves the LED to the cursors while they are on.
    knob_led_release();
    EXPECT_EQ(led_frame(37, 1), 1);
    rig.c.set_cursor_on_off(0, false);
    EXPECT_EQ(led_frame(37, 0), 0);
    EXPECT_EQ(led_frame(38, 0), 0);
}

} // namespace
