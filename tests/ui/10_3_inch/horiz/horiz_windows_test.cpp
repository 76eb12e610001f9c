// The HORIZON window and the ANALYZE window on the simulated board: the delay box's one-point
// steps, the timebase box's keyboard minimum, the XY pair, the delay box in roll, and the
// ANALYZE window's layout and launches.
#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "ui/10_3_inch/toolbar/app_table.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "widgets/kel_add_sub_box.h"
#include "ui/10_3_inch/horiz/kel_analyze.h"
#include "ui/10_3_inch/toolbar/kel_app_btn.h"
#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/horiz/kel_horiz_delay.h"
#include "ui/10_3_inch/horiz/kel_horiz_set_view.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_control.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include <array>
#include <vector>

namespace {

class HorizWindows : public osc::test::ChannelUi {
protected:
    static void SetUpTestSuite() {
        ChannelUi::SetUpTestSuite();
        kel_toolbar_control::instance().init();
        kel_cursor_control::instance().init();
    }
    void SetUp() override {
        ChannelUi::SetUp();
        ChannelOrder::instance().select_channel(0);
        x->set_roll_en(0, false);
        x->set_timebase_mode(0, false);
        a->set_acq_status(0, false);
    }
    void TearDown() override {
        get_main_screen_parts() = main_screen_parts{};
        ChannelUi::TearDown();
    }
    kel_horiz_set_view* open() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_horiz_set_view* w = kel_horiz_set_view::new_del_instance(gScreen());
        deliver();
        return w;
    }
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();
};

TEST_F(HorizWindows, TogglesAsOneWindow) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(open(), nullptr) << "the second press closes it";
    EXPECT_TRUE(horiz_windows().empty());
    EXPECT_NE(open(), nullptr) << "and the third opens a fresh one";
}

TEST_F(HorizWindows, ADelayDigitMovesByAtLeastOneScreenPoint) {
    ASSERT_TRUE(x->set_scale_time(0, false, true, 1e9)); // 1 ms/div: one point is 8 us
    x->set_depth(0, 500, false, true);
    x->move_position(0, 0);
    kel_horiz_set_view* w = open();
    ASSERT_NE(w, nullptr);
    const double before = x->get_time(0, false);
    EXPECT_DOUBLE_EQ(w->delay->last_time, before / 1e12);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    w->delay->cb_position_value(w->delay->last_time + 1e-6);
    EXPECT_NEAR(x->get_time(0, false) - before, 8e6, 1) << "a 1 us digit moves a whole point";
    deliver();
    const double moved = x->get_time(0, false);
    w->delay->cb_position_value(w->delay->last_time - 1e-6);
    EXPECT_NEAR(x->get_time(0, false) - moved, -8e6, 1);
}

TEST_F(HorizWindows, TimebaseKeyboardMinimumFollowsTheRunState) {
    kel_horiz_set_view* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->scale_limits.min_value, x->get_stop_min_scale_time(0)) << "stopped";
    a->set_acq_status(4, true);
    deliver();
    EXPECT_DOUBLE_EQ(w->scale_limits.min_value, 2e-9) << "running";
    a->set_acq_status(0, false);
}

TEST_F(HorizWindows, XyModeTakesThePairAndTheXyCursors) {
    kel_horiz_set_view* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->xy_pair->is_disabled()) << "no pair to choose in YT";
    EXPECT_EQ(w->extend_mode->get_count(), w->fill_options(2) - 1) << "one reference fewer than the row";
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    w->xy_pair->set_selected(4);
    w->cb_timebase_mode_index(1);
    EXPECT_EQ(x->get_timebase_mode(), 1);
    EXPECT_EQ(x->get_xy_source_x(), 1);
    EXPECT_EQ(x->get_xy_source_y(), 3);
    EXPECT_EQ(kel_cursor_control::instance().get_type(), 2);
    deliver();
    EXPECT_FALSE(w->xy_pair->is_disabled());
    x->set_timebase_mode(0, false);
}

TEST_F(HorizWindows, TheDelayBoxIsDisabledInRoll) {
    kel_horiz_set_view* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->delay->is_disabled());
    x->set_roll_en(1, true);
    a->set_acq_status(5, true);
    deliver();
    EXPECT_TRUE(w->delay->is_disabled());
    x->set_roll_en(0, true);
    deliver();
    EXPECT_FALSE(w->delay->is_disabled()) << "scan without roll";
    a->set_acq_status(0, false);
}

TEST_F(HorizWindows, AnalyzeRowAndItsCounterButton) {
    std::array<int, kAppCount> launches{};
    get_main_screen_parts().meas.toggle_counter = [&launches] { launches[3]++; };
    kel_analyze* w = nullptr;
    kel_toolbar_out_btn* counter_tool = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w = kel_analyze::new_del_instance(gScreen());
        counter_tool = new kel_toolbar_out_btn(gScreen(), 3);
    }
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->app_btns.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w->app_btns[i]->app_id, kAnalyzeApps[i]);
        EXPECT_EQ(w->app_btns[i]->get_x(), 20 + 100 * static_cast<int>(i));
    }
    kel_app_btn* last = w->app_btns.back();
    EXPECT_EQ(w->get_width(), last->get_x() + last->get_width() + 20);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    // Without a toolbar the counter's action runs directly; with one, its button is clicked.
    w->app_btns[1]->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(launches[3], 1);
    int tool_clicks = 0;
    lv_obj_add_event_cb(
        counter_tool->obj, [](lv_event_t* e) { ++*static_cast<int*>(lv_event_get_user_data(e)); }, LV_EVENT_CLICKED,
        &tool_clicks);
    std::vector<kel_toolbar_out_btn*>& tools = shortcut_btns();
    tools.assign(kAppCount, nullptr);
    tools[3] = counter_tool;
    w->app_btns[1]->send_event(LV_EVENT_CLICKED, nullptr);
    tools.clear();
    EXPECT_EQ(tool_clicks, 1);
    EXPECT_EQ(launches[3], 2) << "through the toolbar button's own click";
    EXPECT_EQ(kel_analyze::new_del_instance(gScreen()), nullptr);
    EXPECT_TRUE(analyze_windows().empty());
}

} // namespace
