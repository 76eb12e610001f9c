// The prompt boxes and the loading bar on the UI pass, timed by a fake clock.
#include <cmath>
#include <string>

#include "runtime_utils/LoadingBar.h"
#include "data/language/PromptManager.h"
#include "widgets/kel_loading_bar.h"
#include "widgets/kel_prompt_message.h"
#include "platform/mono_clock.h"
#include "tests/widgets/window_fixture.h"

namespace osc::test {
namespace {

class PromptWidgetTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PromptItem drop;
        while (PromptManager::instance().pop_all(&drop, true) || PromptManager::instance().pop_all(&drop, false)) {
        }
        LoadingBar::instance().finish();
        w.create();
        kel_loading_bar::instance().create();
    }
    void TearDown() override {
        LoadingBar::instance().finish();
        WindowTest::TearDown();
    }
    bool main_shown() { return !w.main_box->has_flag(LV_OBJ_FLAG_HIDDEN); }
    bool tip_shown() { return !w.tip_box->has_flag(LV_OBJ_FLAG_HIDDEN); }
    std::string main_label() { return lv_label_get_text(w.main_box->label->obj); }
    void tick(int ms = 10) {
        clock->advance_ms(ms);
        w.refresh();
    }

    ScopedFakeClock clock;
    kel_prompt_message& w = kel_prompt_message::instance();
};

TEST_F(PromptWidgetTest, PriorityDecidesWhetherANewMessageReplacesTheShownOne) {
    struct Case {
        const char* name;
        int shown, queued;
        bool replaces;
    } cases[] = {{"equal_replaces", 5, 5, true}, {"lower_value_replaces", 5, 3, true}, {"higher_value_dropped", 3, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.hide_main();
        ASSERT_TRUE(show_prompt_text("first", 10, PROMPT_LEVEL_WARNING, c.shown));
        tick();
        ASSERT_EQ(main_label(), "first");
        tick(3000);
        ASSERT_TRUE(show_prompt_text("second", 2, PROMPT_LEVEL_WARNING, c.queued));
        tick();
        EXPECT_EQ(main_label(), c.replaces ? "second" : "first");
        EXPECT_EQ(w.main_slot.priority, c.replaces ? c.queued : c.shown);
        if (c.replaces) {
            tick(1990);
            EXPECT_TRUE(main_shown()) << "the duration starts anew";
        }
    }
}

// Another thread asks for the take-away; the UI pass does it, before it reads the queue.
TEST_F(PromptWidgetTest, TakeAwayRequestEndsTheShownMessageAtTheNextPass) {
    ASSERT_TRUE(show_prompt_text("remote", 10, PROMPT_LEVEL_AUTO, 5));
    tick();
    ASSERT_TRUE(main_shown());
    PromptManager::instance().request_main_close();
    EXPECT_TRUE(main_shown()) << "nothing changes before the pass";
    tick();
    EXPECT_FALSE(main_shown());
    EXPECT_EQ(w.main_slot.priority, 255);
    PromptManager::instance().request_main_close();
    ASSERT_TRUE(show_prompt_text("after", 10, PROMPT_LEVEL_AUTO, 5));
    tick();
    EXPECT_TRUE(main_shown()) << "a message queued after the request still shows";
    EXPECT_EQ(main_label(), "after");
    tick();
    EXPECT_TRUE(main_shown()) << "the request is used up";
}

TEST_F(PromptWidgetTest, DurationEndsAtTheFirstPassAtOrAfterIt) {
    ASSERT_TRUE(show_prompt_text("two seconds", 2, PROMPT_LEVEL_NORMAL, 5));
    tick();
    ASSERT_TRUE(main_shown());
    tick(1999);
    EXPECT_TRUE(main_shown()) << "1999 ms";
    tick(1);
    EXPECT_FALSE(main_shown()) << "2000 ms";
    EXPECT_EQ(w.main_slot.priority, 255);
    ASSERT_TRUE(show_prompt_text("zero", 0, PROMPT_LEVEL_NORMAL, 5));
    tick(0);
    EXPECT_TRUE(main_shown()) << "duration 0 shows for one pass";
    tick(0);
    EXPECT_FALSE(main_shown());
}

TEST_F(PromptWidgetTest, OneCharacterTextTakesTheSlotButShowsNothing) {
    ASSERT_TRUE(show_prompt_text("shown", 5, PROMPT_LEVEL_NORMAL, 5));
    tick();
    ASSERT_TRUE(show_prompt_text(" ", 7, PROMPT_LEVEL_NORMAL, 4));
    EXPECT_FALSE(w.refresh());
    EXPECT_EQ(w.main_slot.priority, 4);
    EXPECT_EQ(w.main_slot.duration_s, 7);
    EXPECT_EQ(main_label(), "shown") << "the box keeps what it showed";
}

TEST_F(PromptWidgetTest, TipsUseTheirOwnBox) {
    ASSERT_TRUE(show_prompt_text("a tip", 2, PROMPT_LEVEL_TIP, 5));
    tick();
    EXPECT_TRUE(tip_shown());
    EXPECT_FALSE(main_shown());
    w.hide_tip();
    EXPECT_FALSE(tip_shown());
}

TEST_F(PromptWidgetTest, ScreenshotFilterKeepsErrorsOnly) {
    struct Case {
        const char* name;
        std::uint8_t level;
        bool survives;
    } cases[] = {{"error", PROMPT_LEVEL_ERROR, true}, {"normal", PROMPT_LEVEL_NORMAL, false}, {"warning", PROMPT_LEVEL_WARNING, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.hide_main();
        ASSERT_TRUE(show_prompt_text("message", 10, c.level, 5));
        ASSERT_TRUE(show_prompt_text("tip", 10, PROMPT_LEVEL_TIP, 5));
        tick();
        ASSERT_TRUE(main_shown());
        EXPECT_TRUE(filter_prompt_message());
        EXPECT_EQ(main_shown(), c.survives);
        EXPECT_FALSE(tip_shown());
    }
}

TEST_F(PromptWidgetTest, WideTextGetsALimitedLabelAndATallerBox) {
    ASSERT_TRUE(show_prompt_text("short", 5, PROMPT_LEVEL_WARNING, 5));
    tick();
    const int I = w.main_box->icon->get_width();
    const int L = w.main_box->label->get_width();
    EXPECT_LT(L + I, 450);
    EXPECT_EQ(w.main_box->data->width(), L + 50 + I) << "left layout";
    std::string wide;
    for (int i = 0; i < 40; i++)
        wide += "overloaded ";
    ASSERT_TRUE(show_prompt_text(wide.c_str(), 5, PROMPT_LEVEL_WARNING, 5));
    tick();
    EXPECT_EQ(w.main_box->label->get_width(), 460 - I);
    EXPECT_EQ(w.main_box->data->width(), 460 - I + 50 + I);
    ASSERT_GT(w.main_box->label->get_height(), 64);
    EXPECT_EQ(w.main_box->data->height(), w.main_box->label->get_height());
    ASSERT_TRUE(show_prompt_text("centred", 5, PROMPT_LEVEL_NORMAL, 5));
    tick();
    EXPECT_EQ(w.main_box->data->width(), w.main_box->label->get_width() + 20 + I) << "centred layout";
}

// The centred layout (plain messages and tips, the timebase's "1ms/Div") keeps the text off
// the icon: it starts right of the icon and ends inside the box.
TEST_F(PromptWidgetTest, CentredTextStartsRightOfTheIcon) {
    for (std::uint8_t level : {PROMPT_LEVEL_NORMAL, PROMPT_LEVEL_TIP}) {
        SCOPED_TRACE(int(level));
        ASSERT_TRUE(show_prompt_text("1ms/Div", 5, level, 5));
        tick();
        kel_prompt_box* box = level == PROMPT_LEVEL_TIP ? w.tip_box : w.main_box;
        ASSERT_FALSE(box->has_flag(LV_OBJ_FLAG_HIDDEN));
        lv_obj_update_layout(lv_scr_act());
        lv_area_t b, i, l;
        lv_obj_get_coords(box->obj, &b);
        lv_obj_get_coords(box->icon->obj, &i);
        lv_obj_get_coords(box->label->obj, &l);
        ASSERT_GT(lv_area_get_width(&i), 0);
        EXPECT_GT(l.x1, i.x2) << "the text starts right of the icon";
        EXPECT_LE(l.x2, b.x2);
        w.hide_main();
        w.hide_tip();
    }
}

TEST_F(PromptWidgetTest, TouchLockShowsItsPictureWithoutText) {
    ASSERT_TRUE(show_prompt_text("locked", 1, PROMPT_LEVEL_TOUCH_LOCK, 5));
    tick();
    EXPECT_TRUE(main_shown());
    EXPECT_TRUE(w.main_box->label->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(w.main_box->icon->has_flag(LV_OBJ_FLAG_HIDDEN));
}

TEST_F(PromptWidgetTest, LoadingPercentLimits) {
    auto& bar = LoadingBar::instance();
    EXPECT_FALSE(bar.set_loading_percent(50)) << "idle";
    ASSERT_TRUE(bar.start(1, 0));
    EXPECT_FALSE(bar.start(0, 1)) << "already running";
    EXPECT_EQ(bar.get_mode(), 1);
    struct Case {
        float p;
        bool taken;
    } cases[] = {{0, true}, {100, true}, {100.5f, false}, {-1, false}, {NAN, false}, {42.9f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(bar.set_loading_percent(c.p), c.taken);
    }
    lv_obj_t* o = kel_loading_bar::instance().bar;
    EXPECT_TRUE(kel_loading_bar::instance().refresh());
    EXPECT_EQ(lv_bar_get_value(o), 42);
    EXPECT_FALSE(lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(bar.try_state(), 1);
    bar.finish();
    EXPECT_TRUE(kel_loading_bar::instance().refresh());
    EXPECT_EQ(lv_bar_get_value(o), 0);
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN));
}

TEST_F(PromptWidgetTest, AutoAdvanceFillsInTenSecondsAndStartsAgain) {
    ASSERT_TRUE(LoadingBar::instance().start(0, 1));
    lv_obj_t* o = kel_loading_bar::instance().bar;
    int zeros = 0, first_full = -1, restart = -1;
    int previous = 0;
    for (int t = 1; t <= 1100; t++) {
        kel_loading_bar::instance().refresh();
        const int v = lv_bar_get_value(o);
        if (first_full < 0 && v == 0)
            zeros++;
        if (first_full < 0 && v >= 100)
            first_full = t;
        if (first_full > 0 && restart < 0 && v < previous)
            restart = t;
        previous = v;
    }
    EXPECT_GE(zeros, 9);
    EXPECT_LE(zeros, 10) << "0 for about the first ten passes, then 1";
    EXPECT_NEAR(first_full, 1000, 5);
    EXPECT_GT(restart, first_full) << "back to the start after passing 100";
    EXPECT_LE(restart - first_full, 12);
}

} // namespace
} // namespace osc::test
