// Marks, event navigation and time navigation over a fake timebase (one point per ps) and a
// fake search engine: the list rules, the play steps and their ends, the drawing reach, the
// list reload and the time steps toward the record edge.
#include "plugins/navigation/MarkControl.h"
#include "plugins/navigation/NavigationLinks.h"
#include "base/TaskRegistry.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/navigation/mark_system.h"
#include "plugins/navigation/navigation_event.h"
#include "usr_lib/draw/wave_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct FakeTimebase {
    double pos_ps = 0;
    std::int64_t depth = 0;
    std::vector<std::int64_t> depths;
    std::vector<int> moves;
    std::int64_t left = 0, right = 1000;
    bool idle = true;
    std::vector<search_record> events;
    std::vector<std::int32_t> centred;
};

FakeTimebase* g_tb = nullptr;

void install(FakeTimebase* tb) {
    g_tb = tb;
    NavigationLinks& l = navigation_links();
    l = NavigationLinks{};
    l.current_channel = [] { return 0; };
    l.time_ps = [](int) { return g_tb->pos_ps; };
    l.depth = [](int) { return g_tb->depth; };
    l.scale_ps = [](int) { return 1.0; };
    l.time_to_point = [](double, double t) { return static_cast<int>(t); };
    l.set_depth = [](int, std::int64_t p) {
        g_tb->depths.push_back(p);
        g_tb->pos_ps = static_cast<double>(p);
    };
    l.move_position = [](int, int d) {
        g_tb->moves.push_back(d);
        g_tb->left += d;
        g_tb->right += d;
    };
    l.record_edges = [](int, std::int64_t* a, std::int64_t* b) {
        *a = g_tb->left;
        *b = g_tb->right;
        return true;
    };
    l.display_ready = [](bool) { return true; };
    l.zoom_left = [] { return 400.0; };
    l.zoom_right = [] { return 600.0; };
    l.hw_idle = [] { return g_tb->idle; };
    l.load_events = [](std::vector<search_record>& out) { out = g_tb->events; };
    l.set_mark_center = [](std::int32_t s) { g_tb->centred.push_back(s); };
}

search_record event(std::int32_t start, std::uint32_t number) {
    search_record r{};
    r.start = start;
    r.number = number;
    return r;
}

class MarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        install(&tb);
        if (!TaskRegistry::instance())
            create_task_registry();
        mc.init();
        ms = MarkSystem::instance();
        ASSERT_TRUE(ms);
        mc.set_mark_play_status(false, false);
        ms->clear();
        mc.set_mark_play_direction(0, false);
        mc.set_mark_play_mode(0, false);
        tb.depths.clear();
    }
    void add_at(double ps) {
        tb.pos_ps = ps;
        ms->add();
    }

    FakeTimebase tb;
    MarkControl& mc = MarkControl::instance();
    MarkSystem* ms = nullptr;
};

TEST_F(MarksTest, AddingKeepsTheCurrentMarkAndIgnoresADuplicate) {
    add_at(1);
    add_at(2);
    add_at(3);
    mc.set_mark_index(2, true);
    EXPECT_EQ(tb.depths, std::vector<std::int64_t>{2});
    add_at(2);  // already marked: nothing
    EXPECT_EQ(ms->size(), 3u);
    EXPECT_EQ(mc.get_mark_index(), 2);
    EXPECT_EQ(tb.depths.size(), 1u);
    add_at(0);
    EXPECT_EQ(ms->get_times(), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(ms->current(), 2);
    EXPECT_EQ(mc.get_mark_index(), 3);
    EXPECT_EQ(tb.depths, (std::vector<std::int64_t>{2, 2}));  // the display back on 2 ps
}

TEST_F(MarksTest, DeletingTakesTheFirstMarkWithinFourPoints) {
    add_at(100);
    add_at(103);
    add_at(200);
    tb.depth = 101;
    ms->erase_at_position();
    EXPECT_EQ(ms->get_times(), (std::vector<double>{103, 200}));
    tb.depth = 150;  // nothing near
    ms->erase_at_position();
    EXPECT_EQ(ms->size(), 2u);
    // The current mark deleted: none current, the display stays.
    mc.set_mark_index(2, true);
    tb.depths.clear();
    tb.depth = 200;
    ms->erase_at_position();
    EXPECT_EQ(ms->current(), -1);
    EXPECT_EQ(mc.get_mark_index(), 0);
    EXPECT_TRUE(tb.depths.empty());
    EXPECT_EQ(ms->get_time(5), -1.0);
}

TEST_F(MarksTest, SteppingStopsAtTheEndsAndStartsAtTheFirst) {
    ms->goto_next();  // empty: nothing
    EXPECT_EQ(ms->current(), -1);
    for (double t : {10.0, 20.0, 30.0})
        add_at(t);
    ms->goto_prev();
    EXPECT_EQ(ms->current(), 0);
    ms->goto_mark(-1);
    ms->goto_next();
    EXPECT_EQ(ms->current(), 0);
    ms->goto_last();
    ms->goto_next();
    EXPECT_EQ(ms->current(), 2);
    EXPECT_EQ(mc.get_mark_index(), 3);
    ms->goto_first();
    ms->goto_prev();
    EXPECT_EQ(ms->current(), 0);
    ms->goto_mark(7);  // past the end: ignored
    EXPECT_EQ(ms->current(), 0);
}

TEST_F(MarksTest, PlayStepsLoopAndSinglePassEnds) {
    for (double t : {10.0, 20.0, 30.0})
        add_at(t);
    struct Row {
        const char* name;
        int mode, direction, from, to;
        bool still_playing;
    };
    const Row rows[] = {
        {"loop up from the last wraps to the first", 1, 1, 2, 0, true},
        {"loop down from the first wraps to the last", 1, 0, 0, 2, true},
        {"loop down from none starts at the last", 1, 0, -1, 2, true},
        {"single down from the first stops there", 0, 0, 0, 0, false},
        {"single up from the last stops there", 0, 1, 2, 2, false},
        {"single up in the middle steps on", 0, 1, 0, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mc.set_mark_play_mode(static_cast<std::uint8_t>(r.mode), false);
        mc.set_mark_play_direction(static_cast<std::uint8_t>(r.direction), false);
        ms->goto_mark(r.from);
        mc.set_mark_play_status(true, false);
        ms->play_task();
        EXPECT_EQ(ms->current(), r.to);
        EXPECT_EQ(mc.get_mark_play_status() == 1, r.still_playing);
        EXPECT_EQ(ms->task_registered(), r.still_playing);
        mc.set_mark_play_status(false, false);
    }
    // Pending hardware commands hold the step back.
    mc.set_mark_play_mode(1, false);
    mc.set_mark_play_status(true, false);
    tb.idle = false;
    const int before = ms->current();
    ms->play_task();
    EXPECT_EQ(ms->current(), before);
    tb.idle = true;
    mc.set_mark_play_status(false, false);
}

TEST_F(MarksTest, PlayingTwiceRegistersOneTask) {
    TaskRegistry* t = TaskRegistry::instance();
    mc.set_mark_play_status(true, false);
    mc.set_mark_play_status(true, false);
    EXPECT_EQ(t->task_interval(ms, &MarkSystem::play_task), static_cast<std::uint32_t>(MarkSystem::kPlayPeriodUs));
    mc.set_mark_play_status(false, false);
    EXPECT_EQ(t->task_interval(ms, &MarkSystem::play_task), 0u);
    EXPECT_FALSE(ms->task_registered());
}

TEST_F(MarksTest, ClearingForADefaultSetupStopsPlayEmptiesTheListAndResetsTheSettings) {
    add_at(1);
    add_at(2);
    mc.set_mark_index(2, true);
    mc.refresh_rows();
    mc.set_mark_play_status(true, false);
    mc.set_mark_speed(2, false);
    mc.set_mark_play_mode(1, false);
    mc.set_mark_play_direction(1, false);
    mc.set_mark_list_switch(1, false);
    mc.set_mark_update_flag(0, false);

    clear_marks();

    EXPECT_EQ(ms->size(), 0u);
    EXPECT_EQ(ms->current(), -1);
    EXPECT_EQ(mc.get_mark_index(), 0);
    EXPECT_TRUE(mc.get_rows().empty());
    EXPECT_FALSE(ms->task_registered());
    EXPECT_EQ(TaskRegistry::instance()->task_interval(ms, &MarkSystem::play_task), 0u);
    EXPECT_EQ(mc.get_mark_play_status(), 0);
    EXPECT_EQ(mc.get_mark_speed(), 0);
    EXPECT_EQ(mc.get_mark_play_mode(), 0);
    EXPECT_EQ(mc.get_mark_play_direction(), 0);
    EXPECT_EQ(mc.get_mark_list_switch(), 0);
    EXPECT_EQ(mc.get_mark_update_flag(), 1);  // the mark list window still learns of the change
}

TEST_F(MarksTest, IndexNeverPassesTheLimit) {
    for (int i = 0; i < 1300; ++i)
        add_at(i * 10);
    ms->goto_last();
    EXPECT_EQ(ms->current(), 1299);
    EXPECT_EQ(mc.get_mark_index(), MarkControl::kMaxIndex);
}

TEST_F(MarksTest, RowsAndTheirTexts) {
    add_at(1500);
    add_at(-20000000);
    mc.refresh_rows();
    ASSERT_EQ(mc.get_rows().size(), 2u);
    EXPECT_EQ(mc.get_row_text(0, 0), "1");
    EXPECT_EQ(mc.get_row_text(1, 0), "2");
    EXPECT_EQ(mc.get_row_text(0, 1), mark_time_text(-20000000));
    EXPECT_EQ(mc.get_row_text(1, 1), mark_time_text(1500));
    EXPECT_NE(mark_time_text(1500).find("ns"), std::string::npos);
    EXPECT_EQ(mc.get_row_text(0, 2), "");
    EXPECT_EQ(mc.get_row_text(5, 0), "");
}

TEST_F(MarksTest, DrawingReachesHalfAScreenAndTheZoomEdges) {
    add_at(900);   // d - g = 100: point 600
    add_at(1100);  // -100: point 400
    add_at(400);   // 600 away: not drawn
    tb.pos_ps = 1000;
    ms->goto_mark(0);  // the mark at 400 current (red) but out of reach
    tb.pos_ps = 1000;
    plain_canvas c;
    const canvas_window_info area{0, 0, plain_canvas::kWidth, plain_canvas::kHeight};
    ms->draw_marks(&c, area, false);
    EXPECT_EQ(c.at(600, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(c.at(400, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(c.at(100, 0), 0u);
    EXPECT_EQ(c.at(0, 0), 0u);
    // Zoom window 400..600: only 400 < h <= 600, scaled over the area.
    plain_canvas z;
    ms->draw_marks(&z, area, true);
    EXPECT_EQ(z.at(995, 0) & 0xFFFFFF, 0xFFFFFFu);  // 600 at the right edge
    EXPECT_EQ(z.at(5, 0), 0u);                      // 400 is the window's open left edge
}

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        install(&tb);
        nav.init();
        nav.set_play_status(0, false);
        nav.set_play_direction(0, false);
        nav.set_play_mode(0, false);
        nav.set_navi_mode(1, false);
        nav.set_navi_speed(0, false);
        for (int i = 0; i < 5; ++i)
            tb.events.push_back(event(100 * (i + 1), static_cast<std::uint32_t>(i)));
        ev.reload_events();
    }
    FakeTimebase tb;
    kel_navigation_control& nav = kel_navigation_control::instance();
    navigation_event ev;
};

TEST_F(NavTest, SinglePassStopsAfterTheFirstOrLastEvent) {
    struct Row {
        const char* name;
        int direction, from, shown, current_after;
    };
    const Row rows[] = {
        {"up from 3 shows 4", 0, 3, 500, 4},
        {"down from 1 shows 0", 1, 1, 100, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tb.centred.clear();
        nav.set_play_direction(static_cast<std::uint8_t>(r.direction), false);
        nav.set_play_status(1, false);
        ev.set_current(r.from);
        ev.play_task();
        EXPECT_EQ(tb.centred, std::vector<std::int32_t>{r.shown});
        EXPECT_EQ(ev.current(), r.current_after);
        EXPECT_EQ(nav.get_play_status(), 0);
    }
    // From the last event upward: the step leaves the list, is logged and clamped back.
    tb.centred.clear();
    nav.set_play_direction(0, false);
    nav.set_play_status(1, false);
    ev.set_current(4);
    testing::internal::CaptureStdout();
    ev.play_task();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("id > list.size()"), std::string::npos);
    EXPECT_TRUE(tb.centred.empty());
    EXPECT_EQ(ev.current(), 4);
    EXPECT_EQ(nav.get_play_status(), 0);
}

TEST_F(NavTest, LoopWrapsRoundTheList) {
    nav.set_play_mode(1, false);
    nav.set_play_status(1, false);
    ev.set_current(4);
    ev.play_task();
    EXPECT_EQ(ev.current(), 0);
    nav.set_play_direction(1, false);
    ev.play_task();
    EXPECT_EQ(ev.current(), 4);
    EXPECT_EQ(nav.get_play_status(), 1);
    // Pending commands, or time mode: the event task waits.
    tb.idle = false;
    ev.play_task();
    EXPECT_EQ(ev.current(), 4);
    tb.idle = true;
    nav.set_navi_mode(0, false);
    ev.play_task();
    EXPECT_EQ(ev.current(), 4);
}

TEST_F(NavTest, ReloadDropsARepeatedLastEventAndDirtyListsStartAtZero) {
    tb.events.push_back(event(600, 4));
    ev.reload_events();
    EXPECT_EQ(ev.events().size(), 5u);
    nav.set_play_direction(1, false);
    ev.reload_events();
    EXPECT_EQ(ev.current(), 4);
    for (bool next : {true, false}) {
        SCOPED_TRACE(next ? "next" : "prev");
        tb.centred.clear();
        ev.set_current(3);
        ev.set_list_dirty(true);
        if (next)
            ev.next_event();
        else
            ev.prev_event();
        EXPECT_EQ(tb.centred, std::vector<std::int32_t>{100});
        EXPECT_FALSE(ev.list_dirty());
    }
    // The half-second task may take the reload first (it runs whether or not navigation
    // plays): the next request still starts at the first event, and then steps on from it.
    nav.set_play_direction(0, false);
    for (bool next : {true, false}) {
        SCOPED_TRACE(next ? "next after the task" : "prev after the task");
        tb.centred.clear();
        ev.set_current(3);
        ev.set_list_dirty(true);
        ev.play_task();
        ASSERT_FALSE(ev.list_dirty());
        if (next)
            ev.next_event();
        else
            ev.prev_event();
        EXPECT_EQ(tb.centred, std::vector<std::int32_t>{100});
        ev.next_event();
        EXPECT_EQ(tb.centred, (std::vector<std::int32_t>{100, 200}));
    }
    // An empty list stops playing.
    tb.events.clear();
    ev.set_list_dirty(true);
    nav.set_play_status(1, false);
    ev.next_event();
    EXPECT_EQ(nav.get_play_status(), 0);
}

TEST_F(NavTest, TimeStepsLandOnTheCentreThenStopOrTurn) {
    nav.set_navi_mode(0, false);
    nav.set_navi_speed(1, false);
    nav.set_play_status(1, false);
    tb.left = 470;
    time_navigation_task(nullptr);
    EXPECT_EQ(tb.moves, std::vector<int>{30});
    time_navigation_task(nullptr);
    EXPECT_EQ(tb.moves.size(), 1u);
    EXPECT_EQ(nav.get_play_status(), 0);
    // Repeat: the direction turns instead.
    nav.set_play_mode(1, false);
    nav.set_play_status(1, false);
    time_navigation_task(nullptr);
    EXPECT_EQ(nav.get_play_direction(), 1);
    EXPECT_EQ(nav.get_play_status(), 1);
    // Direction 1 moves the end toward the centre in full steps.
    tb.right = 1000;
    tb.moves.clear();
    time_navigation_task(nullptr);
    EXPECT_EQ(tb.moves, std::vector<int>{-50});
    // Event mode: the time task does nothing.
    nav.set_navi_mode(1, false);
    time_navigation_task(nullptr);
    EXPECT_EQ(tb.moves.size(), 1u);
}

TEST_F(NavTest, LeftRequestsSpeedUpAndRoundToTheSlowest) {
    nav.set_navi_mode(0, false);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 4; ++i) {
        navigation_left();
        seen.emplace_back(nav.get_play_direction(), nav.get_navi_speed());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {1, 0}}));
    EXPECT_EQ(nav.get_play_status(), 1);
    navigation_right();
    EXPECT_EQ(nav.get_play_direction(), 0);
    EXPECT_EQ(nav.get_navi_speed(), 0);
    EXPECT_EQ(get_time_step_points(), 25);
}

TEST_F(NavTest, PositionKnobStopsPlayingAndRestartDoesNotPlay) {
    for (std::uint16_t key : {133, 134, 135}) {
        nav.set_play_status(1, false);
        nav.on_key(key);
        EXPECT_EQ(nav.get_play_status(), 0) << key;
    }
    nav.set_play_status(1, false);
    nav.on_key(130);
    EXPECT_EQ(nav.get_play_status(), 1);
    nav.after_settings_load();
    EXPECT_EQ(nav.get_play_status(), 0);
}

} // namespace
