// The objects that follow settings of other subsystems: zoom factor boxes and switch over a
// stand-in area zoom, the speed indicator over stand-in playback state, the XY watcher over the
// timebase controller and a stand-in XY window, and the search time step.
#include <cmath>
#include <vector>

#include "core/horizontal/XControl.h"
#include "base/global_mutexes.h"
#include "widgets/area_zoom_links.h"
#include "core/vertical/YControl.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_open_ch_src.h"
#include "widgets/kel_search_time.h"
#include "widgets/kel_speed_show.h"
#include "widgets/kel_timebase_mode.h"
#include "widgets/kel_zoom_mul.h"
#include "widgets/knob_keys.h"
#include "widgets/playback_links.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

class WatcherTest : public ValueWidgetTest {
protected:
    // The queued update events, run as the UI thread runs them.
    static void updates() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        lv_timer_handler();
    }
    void TearDown() override {
        get_area_zoom_links() = area_zoom_links{};
        get_playback_links() = playback_links{};
        xy_window_factory() = {};
        ValueWidgetTest::TearDown();
    }
};

TEST(ZoomFactorText, Limits) {
    struct Case {
        double factor;
        const char* text;
    };
    for (const Case& c : {Case{0.999, "<1"}, Case{1, "1.00"}, Case{256, "256.00"}, Case{1000, "1000.00"},
                          Case{1000.5, ">1000"}, Case{INFINITY, ">1000"}}) {
        char buf[16];
        format_zoom_factor(c.factor, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.factor;
    }
    EXPECT_DOUBLE_EQ(vertical_zoom_factor(4048, 48), 1);
    EXPECT_DOUBLE_EQ(vertical_zoom_factor(2049, 2047), 2000);
    EXPECT_TRUE(std::isinf(vertical_zoom_factor(100, 100)));
}

TEST_F(WatcherTest, ZoomBoxesDrawFromTheZoomCellsAndRequestSteps) {
    double top = 2048 + 2000, bottom = 48;
    std::vector<int> ver_steps;
    std::vector<double> set_factors;
    kel_obj* bound = nullptr;
    auto& l = get_area_zoom_links();
    l.top_adc = [&] { return top; };
    l.bottom_adc = [&] { return bottom; };
    l.step_ver_mul = [&](int steps, bool notify) {
        EXPECT_TRUE(notify);
        ver_steps.push_back(steps);
    };
    l.set_ver_mul = [&](bool, double f) { set_factors.push_back(f); };
    l.bind_ver_cells = [&](kel_obj* o) { bound = o; };
    auto* v = new kel_zoom_ver_mul(gScreen(), "Vertical");
    EXPECT_EQ(bound, v);
    EXPECT_STREQ(v->get_text(), "1.00");
    top = bottom + 2;
    lv_event_send(v->obj, (lv_event_code_t)get_event_update(), nullptr);
    EXPECT_STREQ(v->get_text(), ">1000");
    top = bottom;
    v->redraw();
    EXPECT_STREQ(v->get_text(), ">1000") << "an empty range";

    knob(v->edit, KAE_KEY_KNOB_A_PRESS);
    EXPECT_TRUE(ver_steps.empty()) << "a press changes nothing";
    knob(v->edit, KAE_KEY_KNOB_A_RIGHT);
    tap_obj(v->minus_btn);
    EXPECT_EQ(ver_steps, (std::vector<int>{1, -1}));
    v->edit->set_input_value(16);
    lv_event_send(v->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(set_factors, (std::vector<double>{16}));
    keyboard_limits lim;
    v->get_input_limits(&lim);
    EXPECT_DOUBLE_EQ(lim.max_value, 256);

    l.get_hor_mul = [] { return 0.999; };
    auto* h = new kel_zoom_hor_mul(gScreen(), "Horizontal");
    EXPECT_STREQ(h->get_text(), "<1");
    knob(h->edit, KAE_KEY_KNOB_A_RIGHT); // no step hook: nothing happens, nothing breaks

    // Without an area zoom both read as the whole record.
    get_area_zoom_links() = area_zoom_links{};
    auto* plain = new kel_zoom_ver_mul(gScreen(), "Vertical");
    EXPECT_STREQ(plain->get_text(), "1.00");
}

TEST_F(WatcherTest, ZoomSwitchFollowsTheZoomTimebase) {
    XControl* x = create_x_controller();
    ASSERT_NE(x, nullptr);
    x->set_zoom_enable(false, false);
    auto* s = new kel_zoom_switch(gScreen());
    EXPECT_FALSE(s->is_checked());
    tap_obj(s);
    EXPECT_EQ(s->is_checked(), x->is_zoom_enabled());
    x->set_zoom_enable(false, true);
    updates();
    EXPECT_FALSE(s->is_checked());
}

TEST_F(WatcherTest, SpeedIndicatorFollowsTheNavigationPlayback) {
    struct State {
        int navi_mode = 0, speed = 0, direction = 0, status = 0;
        int mark_speed = 0, mark_direction = 0, mark_status = 0;
    } st;
    kel_obj* navi_bound = nullptr;
    auto& l = get_playback_links();
    l.navi_mode = [&] { return st.navi_mode; };
    l.navi_speed = [&] { return st.speed; };
    l.play_direction = [&] { return st.direction; };
    l.play_status = [&] { return st.status; };
    l.mark_speed = [&] { return st.mark_speed; };
    l.mark_play_direction = [&] { return st.mark_direction; };
    l.mark_play_status = [&] { return st.mark_status; };
    l.bind_navigation = [&](kel_obj* o) { navi_bound = o; };
    auto* s = new kel_speed_show();
    EXPECT_EQ(navi_bound, s);
    EXPECT_TRUE(s->has_flag(LV_OBJ_FLAG_HIDDEN)) << "nothing plays";

    struct Case {
        State state;
        bool hidden;
        int picture; // 0..2 left 1..3, 3..5 right 1..3
    };
    const Case cases[] = {
        {{0, 2, 0, 1, 0, 0, 0}, false, 5}, // right_3.png
        {{0, 2, 1, 1, 0, 0, 0}, false, 2}, // left_3.png
        {{0, 1, 1, 0, 2, 0, 1}, true, 5},  // the mark plays alone: hidden
        {{1, 0, 0, 1, 0, 0, 0}, true, 3},  // another navigation mode
        {{0, 7, 1, 1, 0, 0, 0}, false, 2}, // a speed out of range shows the fastest
    };
    for (const Case& c : cases) {
        st = c.state;
        lv_event_send(s->obj, (lv_event_code_t)get_event_update(), nullptr);
        EXPECT_EQ(s->has_flag(LV_OBJ_FLAG_HIDDEN), c.hidden) << c.picture;
        EXPECT_EQ(s->get_picture_index(), c.picture);
    }
}

// A stand-in of the XY waveform window.
struct XyWindow : kel_window {
    XyWindow() : kel_window(nullptr, 36, 300, 200) {}
};

TEST_F(WatcherTest, XyWindowExistsExactlyWhileTheModeIsXy) {
    XControl* x = create_x_controller();
    ASSERT_NE(x, nullptr);
    x->set_timebase_mode(0, false);
    int made = 0;
    xy_window_factory() = {[&]() -> kel_window* {
        made++;
        return new XyWindow();
    }};
    new kel_timebase_mode();
    EXPECT_EQ(kel_timebase_mode::get_xy_window(), nullptr);
    x->set_timebase_mode(1, true);
    updates();
    x->set_timebase_mode(1, true);
    updates();
    EXPECT_EQ(made, 1);
    ASSERT_NE(kel_timebase_mode::get_xy_window(), nullptr);

    // Back to YT: the window closes and the mode stays YT.
    x->set_timebase_mode(0, true);
    updates();
    obj_destroy_release();
    EXPECT_EQ(kel_timebase_mode::get_xy_window(), nullptr);
    EXPECT_EQ(x->get_timebase_mode(), 0);

    // Closed by hand: the instrument returns to YT.
    x->set_timebase_mode(1, true);
    updates();
    ASSERT_EQ(made, 2);
    kel_timebase_mode::get_xy_window()->close();
    obj_destroy_release();
    EXPECT_EQ(x->get_timebase_mode(), 0);
    updates();
    EXPECT_EQ(made, 2) << "not reopened";
}

TEST(SearchTimeStep, OneSampleIntervalInNanoseconds) {
    EXPECT_DOUBLE_EQ(search_time_step_of(800), 0.8);   // 1.25 GSa/s
    EXPECT_DOUBLE_EQ(search_time_step_of(1000), 1);    // 1 GSa/s
    EXPECT_NEAR(search_time_step_of(8e6), 8000, 1e-6); // 125 kSa/s
    EXPECT_EQ(search_time_step_of(0), 0) << "no interval, no step";
}

TEST_F(WatcherTest, SearchTimeStepsByTheSampleInterval) {
    const keyboard_limits l{1, "Time", 0, 1, 0};
    auto* t = new kel_search_time(gScreen(), "Time", &l, 0);
    t->step = 0.8;
    t->set_value(10);
    knob(t->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(t->cur_value, 10.8);
    t->set_value(2000);
    knob(t->edit, KAE_KEY_KNOB_A_LEFT);
    EXPECT_DOUBLE_EQ(t->cur_value, 1200) << "scaled by the value's thousands";
    lv_event_send(t->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_DOUBLE_EQ(t->cur_value, 1200) << "an owner's refresh does not step";
}

} // namespace
} // namespace osc::test

namespace osc::test {
namespace {

TEST_F(WatcherTest, ChannelRowShowsTheChannelsThatAreOn) {
    create_y_controller();
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    for (int ch = 0; ch < 4; ch++)
        y->set_channel_active(ch, ch == 1);
    auto* row = new kel_open_ch_src(gScreen(), "Source", 400);
    auto shown = [&] {
        std::vector<int> v;
        for (int i = 0; i < 8; i++)
            if (!row->row->get_btn(i)->has_flag(LV_OBJ_FLAG_HIDDEN))
                v.push_back(i);
        return v;
    };
    EXPECT_EQ(shown(), std::vector<int>{1});
    y->set_channel_active(2, true);
    updates();
    EXPECT_EQ(shown(), (std::vector<int>{1, 2}));
    y->set_channel_active(1, false);
    y->set_channel_active(2, false);
}

} // namespace
} // namespace osc::test
