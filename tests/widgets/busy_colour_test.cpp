// The busy window and the COLOR_SET window: one busy window at a time, its still arc in mode 1,
// the counted key lock it joins, and the colour wheel colouring the chosen math channel only.
#include "data/lvgl_interface/kel_color_wheel.h"
#include "widgets/kel_color_wheel_win.h"
#include "widgets/kel_cycle_bar.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_label.h"
#include "tests/widgets/window_fixture.h"

#include <utility>
#include <vector>

namespace {

class BusyWindow : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        get_key_lock_services().set_key_lock_state = [](int state, bool) { g_lock = state; };
        g_lock = 0;
    }
    static void settle() {
        lv_timer_handler();
        obj_destroy_release();
    }
    static int g_lock;
};
int BusyWindow::g_lock = 0;

TEST_F(BusyWindow, OneWindowWhoseSecondTitleAndTextAreIgnored) {
    kel_cycle_bar* a = create_cycle_bar(gScreen(), "Upgrade", "Please wait", 1);
    kel_cycle_bar* b = create_cycle_bar(gScreen(), "Other", "Other text", 0);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(lv_label_get_text(a->text_label->obj), "Please wait");
    a->close();
    settle();
    EXPECT_EQ(open_cycle_bar(), nullptr);
    kel_cycle_bar* c = create_cycle_bar(gScreen(), "Again", "New", 1);
    EXPECT_NE(c, nullptr);
    EXPECT_STREQ(lv_label_get_text(c->text_label->obj), "New") << "a new one after the close";
    c->close();
    settle();
}

TEST_F(BusyWindow, ModeOneShowsAStillQuarterArc) {
    kel_cycle_bar* w = create_cycle_bar(gScreen(), "t", "x", 1);
    ASSERT_NE(w->arc, nullptr);
    EXPECT_EQ(lv_arc_get_value(w->arc), 25);
    for (int i = 0; i < 5; ++i) {
        lv_tick_inc(200);
        lv_timer_handler();
    }
    EXPECT_EQ(reinterpret_cast<lv_arc_t*>(w->arc)->rotation, 270) << "no animation turns it";
    w->close();
    settle();
}

TEST_F(BusyWindow, ModeZeroTurnsTheArc) {
    kel_cycle_bar::rotation = 270;
    kel_cycle_bar* w = create_cycle_bar(gScreen(), "t", "x", 0);
    for (int i = 0; i < 5; ++i) {
        lv_tick_inc(300);
        lv_timer_handler();
    }
    EXPECT_NE(reinterpret_cast<lv_arc_t*>(w->arc)->rotation, 270);
    EXPECT_LE(kel_cycle_bar::rotation, 360);
    w->close();
    settle();
}

TEST_F(BusyWindow, KeysStayLockedWhileAnotherHolderRemains) {
    kel_cycle_bar* w = create_cycle_bar(gScreen(), "t", "x", 0);
    EXPECT_EQ(g_lock, 1) << "locked while open";
    key_lock_acquire(); // a message box opens on top
    w->close();
    settle();
    EXPECT_EQ(g_lock, 1) << "the message box still holds the lock";
    key_lock_release();
    EXPECT_EQ(g_lock, 0);
}

using ColourWheel = osc::test::WindowTest;

TEST_F(ColourWheel, TheWheelColoursTheChosenMathChannelOnly) {
    std::vector<std::pair<int, uint32_t>> set;
    auto keep = color_wheel_set_colour();
    color_wheel_set_colour() = [&set](int ch, uint32_t rgb) { set.emplace_back(ch, rgb); };
    color_wheel_toggle(gScreen());
    ASSERT_EQ(color_wheel_windows().size(), 1u);
    kel_color_wheel_win* w = color_wheel_windows().front();
    EXPECT_EQ(w->channel_list->get_count(), 4);
    w->channel_list->set_selected(2);
    w->wheel->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].first, 6) << "the third math channel";
    EXPECT_EQ(set[0].second, w->wheel->get_rgb());
    color_wheel_toggle(gScreen());
    lv_timer_handler();
    obj_destroy_release();
    EXPECT_TRUE(color_wheel_windows().empty());
    color_wheel_set_colour() = keep;
}

TEST(ChannelColour, FixedLabelColours) {
    const std::pair<int, uint32_t> rows[] = {{0, 0xFFFFFF00}, {1, 0xFF00FFFF}, {2, 0xFF00FF00}, {3, 0xFFFF00FF},
                                             {4, 0xFFFF0000}, {7, 0xFFFF0000}, {8, 0xFFFFFFFF}, {-1, 0xFFFFFFFF}};
    for (const auto& r : rows)
        EXPECT_EQ(channel_color(r.first), r.second) << r.first;
}

} // namespace
