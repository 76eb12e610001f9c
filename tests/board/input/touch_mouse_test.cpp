#include "board/input/GestureRecognizer.h"
#include "board/api/KeyPanel.h"
#include "board/input/MouseReader.h"
#include "board/input/TouchPanelReader.h"
#include "data/language/PromptManager.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "board/api/input_queues.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <linux/input.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TouchReport single(int state, int x, int y) {
    TouchReport r{};
    r.count = 1;
    r.points[0] = TouchPoint{state, static_cast<std::int32_t>(osc::mono_ms()), 0, x, y};
    return r;
}

std::vector<GestureEvent> gestures() {
    std::vector<GestureEvent> out;
    GestureEvent g;
    while (gesture_queue().try_pop(&g))
        out.push_back(g);
    return out;
}

class Gestures : public ::testing::Test {
protected:
    void SetUp() override {
        touch_queue().clear();
        gesture_queue().clear();
        gesture_recognizer().reset();
    }
    // Queues a report and lets the touch device take it.
    TouchInputLogic::Pointer feed(const TouchReport& r) {
        EXPECT_TRUE(push_touch_report(r));
        return dev.read();
    }
    osc::ScopedFakeClock clock;
    TouchInputLogic dev;
};

TEST_F(Gestures, DoubleTapWithinTimeAndDistance) {
    feed(single(TOUCH_PRESSED, 100, 100));
    clock->advance_ms(100);
    feed(single(TOUCH_RELEASED, 100, 100));
    clock->advance_ms(200);
    feed(single(TOUCH_PRESSED, 120, 110));
    clock->advance_ms(80);
    feed(single(TOUCH_RELEASED, 139, 129));
    auto g = gestures();
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.back().type, 2);
    EXPECT_EQ(g.back().valid, 1);
}

TEST_F(Gestures, SecondTapTooFarOrTooLateIsNoDoubleTap) {
    for (auto [gap, x] : {std::pair<int, int>{400, 100}, {100, 140}}) {
        SetUp();
        feed(single(TOUCH_PRESSED, 100, 100));
        clock->advance_ms(100);
        feed(single(TOUCH_RELEASED, 100, 100));
        clock->advance_ms(gap);
        feed(single(TOUCH_PRESSED, x, 100));
        clock->advance_ms(80);
        feed(single(TOUCH_RELEASED, x, 100));
        for (const GestureEvent& g : gestures())
            EXPECT_NE(g.type, 2) << gap << " " << x;
    }
}

TEST_F(Gestures, HoldGivesType1AfterHalfASecondThenEvery200MsAndType3AtRelease) {
    const std::int64_t t0 = osc::mono_ms();
    auto p = feed(single(TOUCH_PRESSED, 50, 60));
    EXPECT_TRUE(p.pressed);
    dev.read();  // no report: waits the hold time-out
    EXPECT_EQ(osc::mono_ms() - t0, 500);
    auto g = gestures();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].type, 1);
    dev.read();
    EXPECT_EQ(osc::mono_ms() - t0, 700);
    g = gestures();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].type, 1);
    push_touch_report(single(TOUCH_RELEASED, 50, 60));
    p = dev.read();
    EXPECT_FALSE(p.pressed);
    g = gestures();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].type, 3);
}

TEST_F(Gestures, DragsAreClassifiedByAngle) {
    struct Case { int x, y, type, value; };
    for (const Case& c : {Case{110, 101, 6, 10}, Case{101, 102, 4, 0}, Case{110, 110, 4, 0},
                          Case{90, 100, 5, -10}, Case{100, 80, 7, -20}, Case{101, 130, 8, 30}}) {
        SetUp();
        feed(single(TOUCH_PRESSED, 100, 100));
        clock->advance_ms(20);
        auto p = feed(single(TOUCH_MOVED, c.x, c.y));
        EXPECT_TRUE(p.pressed);
        EXPECT_EQ(p.x, c.x);
        auto g = gestures();
        ASSERT_EQ(g.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(g[0].type, c.type) << c.x << "," << c.y;
        EXPECT_EQ(g[0].value, c.value) << c.x << "," << c.y;
    }
}

TEST_F(Gestures, QueuedMovesAreDrainedAndOnlyTheNewestJudged) {
    feed(single(TOUCH_PRESSED, 100, 100));
    feed(single(TOUCH_MOVED, 101, 101));
    gestures();
    push_touch_report(single(TOUCH_MOVED, 110, 101));
    push_touch_report(single(TOUCH_MOVED, 130, 101));
    auto p = dev.read();
    EXPECT_EQ(p.x, 130);
    EXPECT_TRUE(touch_queue().empty());
    auto g = gestures();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].type, 6);
    EXPECT_EQ(g[0].value, 30);
}

TEST(GestureRecognizerBounds, OutsideCountsAndIdsStayInsideTheTracks) {
    GestureRecognizer r;
    TouchReport bad{};
    bad.count = 1000;
    bad.index = -7;
    for (auto& p : bad.points)
        p = TouchPoint{TOUCH_PRESSED, 1, 12345, 5, 5};
    r.Record_Coordinates(bad);
    GestureEvent ev;
    r.Gesture_Identify(bad, &ev);
    bad.count = 1;
    bad.index = 99;
    r.Record_Coordinates(bad);
    EXPECT_LE(r.track(0).mode, TOUCH_MAX_POINTS);
}

TEST(GestureRecognizerTwoFingers, SpreadAndSwipe) {
    osc::ScopedFakeClock clock;
    GestureRecognizer r;
    auto two = [](int s0, int x0, int y0, int s1, int x1, int y1) {
        TouchReport t{};
        t.count = 2;
        t.points[0] = TouchPoint{s0, 1, 0, x0, y0};
        t.points[1] = TouchPoint{s1, 1, 1, x1, y1};
        return t;
    };
    GestureEvent ev;
    r.Record_Coordinates(two(TOUCH_PRESSED, 400, 300, TOUCH_PRESSED, 500, 300));
    EXPECT_EQ(r.Gesture_Identify(two(0, 0, 0, 0, 0, 0), &ev), 0);
    r.Record_Coordinates(two(TOUCH_MOVED, 380, 300, TOUCH_MOVED, 521, 300));
    EXPECT_EQ(r.Gesture_Identify(two(0, 0, 0, 0, 0, 0), &ev), 14);
    EXPECT_EQ(ev.value, 20);
    r.Record_Coordinates(two(TOUCH_MOVED, 380, 280, TOUCH_MOVED, 521, 270));
    EXPECT_EQ(r.Gesture_Identify(two(0, 0, 0, 0, 0, 0), &ev), 11);
    EXPECT_EQ(ev.value, 30);
}

// ---------------------------------------------------------------- touch reader

input_event ev(int type, int code, int value) {
    input_event e{};
    e.type = static_cast<std::uint16_t>(type);
    e.code = static_cast<std::uint16_t>(code);
    e.value = value;
    return e;
}

std::uint8_t g_touch_lock = 0;
DataCellIO<std::uint8_t>* touch_lock_cell() {
    static auto* c = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "touch_state", &g_touch_lock, 0, 0, 1,
                                                 clamp_to_limits<std::uint8_t>);
    return c;
}

TEST(TouchReader, EventsBecomePressMoveReleaseReportsAndTouchLockQueuesNothing) {
    touch_queue().clear();
    touch_lock_cell()->set(0, false);
    TouchPanelReader reader;
    const input_event down[] = {ev(EV_KEY, BTN_TOUCH, 1), ev(EV_ABS, ABS_MT_POSITION_X, 300),
                                ev(EV_ABS, ABS_MT_POSITION_Y, 200), ev(EV_SYN, 0, 0)};
    reader.handle_events(down, 4);
    const input_event move[] = {ev(EV_ABS, ABS_MT_POSITION_X, 310)};
    reader.handle_events(move, 1);
    const input_event up[] = {ev(EV_KEY, BTN_TOUCH, 0)};
    reader.handle_events(up, 1);
    std::vector<TouchReport> got;
    TouchReport r;
    while (touch_queue().try_pop(&r))
        got.push_back(r);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].points[0].state, TOUCH_PRESSED);
    EXPECT_EQ(got[0].count, 1);
    EXPECT_EQ(got[0].points[0].x, 300);
    EXPECT_EQ(got[0].points[0].y, 200);
    EXPECT_EQ(got[1].points[0].state, TOUCH_MOVED);
    EXPECT_EQ(got[1].points[0].x, 310);
    EXPECT_EQ(got[2].points[0].state, TOUCH_RELEASED);
    EXPECT_EQ(got[0].sequence + 2, got[2].sequence);

    PromptItem item;
    for (bool tip : {true, false})
        while (PromptManager::instance().pop_all(&item, tip)) {
        }
    touch_lock_cell()->set(1, false);
    testing::internal::CaptureStdout();
    reader.handle_events(down, 4);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(touch_queue().empty());
    // The lock prompt goes through the prompt queue: 1 s, level 5, priority 5.
    bool shown = false;
    for (bool tip : {true, false}) {
        if (PromptManager::instance().pop_all(&item, tip)) {
            shown = true;
            EXPECT_EQ(item.duration_s, 1);
            EXPECT_EQ(item.level, 5);
            EXPECT_EQ(item.priority, 5);
        }
    }
    EXPECT_TRUE(shown);
    touch_lock_cell()->set(0, false);
}

// A reader that fell behind takes a quick tap's press and release frames in one read: the
// press still reaches the queue before the release.
TEST(TouchReader, FramesTakenInOneReadStayReportsOfTheirOwn) {
    touch_queue().clear();
    touch_lock_cell()->set(0, false);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const input_event tap[] = {ev(EV_KEY, BTN_TOUCH, 1), ev(EV_ABS, ABS_MT_POSITION_X, 996),
                               ev(EV_ABS, ABS_MT_POSITION_Y, 62), ev(EV_SYN, SYN_REPORT, 0),
                               ev(EV_KEY, BTN_TOUCH, 0), ev(EV_SYN, SYN_REPORT, 0)};
    ASSERT_EQ(::write(fds[1], tap, sizeof tap), static_cast<ssize_t>(sizeof tap));
    TouchPanelReader reader;
    ASSERT_TRUE(reader.read_once(fds[0]));
    std::vector<TouchReport> got;
    TouchReport r;
    while (touch_queue().try_pop(&r))
        got.push_back(r);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].points[0].state, TOUCH_PRESSED);
    EXPECT_EQ(got[0].count, 1);
    EXPECT_EQ(got[0].points[0].x, 996);
    EXPECT_EQ(got[0].points[0].y, 62);
    EXPECT_EQ(got[1].points[0].state, TOUCH_RELEASED);
    ::close(fds[0]);
    ::close(fds[1]);
}

// The UI fell behind a drag and the queue is full: a move is dropped, the release waits for
// room. The UI still sees the finger leave, where the dropped move had taken it.
TEST(TouchReader, FullQueueDropsAMoveButNeverARelease) {
    touch_queue().clear();
    touch_lock_cell()->set(0, false);
    TouchPanelReader reader;
    const input_event down[] = {ev(EV_KEY, BTN_TOUCH, 1), ev(EV_ABS, ABS_MT_POSITION_X, 214),
                                ev(EV_ABS, ABS_MT_POSITION_Y, 470), ev(EV_SYN, SYN_REPORT, 0)};
    reader.handle_events(down, 4);
    for (int i = 1; i < static_cast<int>(touch_queue().capacity()); ++i) {
        const input_event move[] = {ev(EV_ABS, ABS_MT_POSITION_Y, 470 - 20 * i), ev(EV_SYN, SYN_REPORT, 0)};
        reader.handle_events(move, 2);
    }
    const input_event last_move[] = {ev(EV_ABS, ABS_MT_POSITION_Y, 130), ev(EV_SYN, SYN_REPORT, 0)};
    reader.handle_events(last_move, 2);  // the queue is full: dropped at once
    // The UI takes reports again a moment after the finger left (the delay only gives the
    // reader time to meet the full queue; the UI's wait for the release has a ceiling).
    std::atomic<bool> left{false};
    std::vector<TouchReport> got;
    std::thread ui([&] {
        while (!left.load())
            osc::sleep_ms(1);
        osc::sleep_ms(50);
        const std::int64_t end = osc::mono_ms() + 10000;
        while ((got.empty() || got.back().points[0].state != TOUCH_RELEASED) && osc::mono_ms() < end) {
            TouchReport r;
            if (touch_queue().try_pop(&r))
                got.push_back(r);
            else
                osc::sleep_ms(1);
        }
    });
    const input_event up[] = {ev(EV_KEY, BTN_TOUCH, 0), ev(EV_SYN, SYN_REPORT, 0)};
    left.store(true);
    reader.handle_events(up, 2);
    ui.join();
    ASSERT_EQ(got.size(), touch_queue().capacity() + 1);
    EXPECT_EQ(got.front().points[0].state, TOUCH_PRESSED);
    for (std::size_t i = 1; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i].points[0].state, TOUCH_MOVED);
    EXPECT_EQ(got.back().points[0].state, TOUCH_RELEASED);
    EXPECT_EQ(got.back().points[0].y, 130);
    EXPECT_TRUE(touch_queue().empty());
}

// A quick double tap (taps some 50 ms apart) reaches a reader that fell behind in fewer reads
// than frames: the first release and the second press in one read, or all four frames at
// once. The pointer still goes down and up twice and the second release is a double tap.
TEST(TouchReader, QuickDoubleTapInFewReadsIsADoubleTap) {
    const input_event press[] = {ev(EV_KEY, BTN_TOUCH, 1), ev(EV_ABS, ABS_MT_POSITION_X, 369),
                                 ev(EV_ABS, ABS_MT_POSITION_Y, 152), ev(EV_SYN, SYN_REPORT, 0)};
    const input_event release[] = {ev(EV_KEY, BTN_TOUCH, 0), ev(EV_SYN, SYN_REPORT, 0)};
    // Frames per read, in order: press, release, press, release.
    const struct {
        const char* name;
        std::vector<int> frames_per_read;
    } cases[] = {
        {"a read per frame", {1, 1, 1, 1}},
        {"release and next press in one read", {1, 2, 1}},
        {"the whole double tap in one read", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        touch_queue().clear();
        gesture_queue().clear();
        gesture_recognizer().reset();
        touch_lock_cell()->set(0, false);
        osc::ScopedFakeClock clock;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        TouchPanelReader reader;
        int frame = 0;
        for (int n : c.frames_per_read) {
            for (int i = 0; i < n; ++i, ++frame) {
                const bool down = frame % 2 == 0;
                const std::size_t size = down ? sizeof press : sizeof release;
                ASSERT_EQ(::write(fds[1], down ? static_cast<const void*>(press) : release, size),
                          static_cast<ssize_t>(size));
            }
            ASSERT_TRUE(reader.read_once(fds[0]));
        }
        ::close(fds[0]);
        ::close(fds[1]);
        TouchInputLogic dev;
        std::vector<bool> pointer;
        while (!dev.is_empty())
            pointer.push_back(dev.read().pressed);
        EXPECT_EQ(pointer, (std::vector<bool>{true, false, true, false}));
        const auto g = gestures();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].type, 2);
    }
}

TEST(TouchPointer, HeldReportDrivesThePointerPressed) {
    touch_queue().clear();
    gesture_queue().clear();
    gesture_recognizer().reset();
    TouchInputLogic dev;
    TouchReport held{};
    held.count = 1;
    held.points[0] = TouchPoint{TOUCH_HELD, 0, 0, 12, 34};
    push_touch_report(held);
    auto p = dev.read();
    EXPECT_TRUE(p.pressed);
    EXPECT_EQ(p.y, 34);
    held.points[0].state = TOUCH_RELEASED;
    push_touch_report(held);
    EXPECT_FALSE(dev.read().pressed);
}

// ---------------------------------------------------------------- mouse

struct MouseRig {
    std::vector<input_event> events;
    void rel(int code, int v) { events.push_back(ev(EV_REL, code, v)); }
    void button(int v) { events.push_back(ev(EV_KEY, BTN_LEFT, v)); }
    void run(MouseReader& m) {
        m.handle_events(events.data(), static_cast<int>(events.size()));
        events.clear();
    }
};

void clear_all() {
    touch_queue().clear();
    mouse_queue().clear();
    key_queue().clear();
}

TEST(Mouse, CursorIsClampedToTheScreen) {
    clear_all();
    struct Case { int code, delta, expect; };
    for (const Case& c : {Case{REL_X, -700, 0}, Case{REL_X, 500, 1004}, Case{REL_Y, 300, 580},
                          Case{REL_Y, -401, 0}, Case{REL_X, 10, 650}}) {
        MouseReader m;
        MouseRig rig;
        rig.rel(c.code, c.delta);
        rig.run(m);
        EXPECT_EQ(c.code == REL_X ? m.x() : m.y(), c.expect) << c.delta;
        MousePosition pos;
        ASSERT_TRUE(mouse_queue().try_pop(&pos));
        EXPECT_EQ(pos.x, m.x());
        EXPECT_TRUE(touch_queue().empty());
    }
}

TEST(Mouse, ClickIsPressThenReleaseReportAndNoPosition) {
    clear_all();
    MouseReader m;
    MouseRig rig;
    rig.button(1);
    rig.run(m);
    rig.button(0);
    rig.run(m);
    TouchReport a, b;
    ASSERT_TRUE(touch_queue().try_pop(&a));
    ASSERT_TRUE(touch_queue().try_pop(&b));
    EXPECT_EQ(a.points[0].state, TOUCH_PRESSED);
    EXPECT_EQ(b.points[0].state, TOUCH_RELEASED);
    EXPECT_EQ(a.points[0].x, 640);
    EXPECT_EQ(b.points[0].y, 400);
    EXPECT_TRUE(touch_queue().empty());
    EXPECT_TRUE(mouse_queue().empty());
}

TEST(Mouse, DragGivesMoveReportsAndPositions) {
    clear_all();
    MouseReader m;
    MouseRig rig;
    rig.button(1);
    rig.run(m);
    rig.rel(REL_X, 5);
    rig.run(m);
    TouchReport r;
    ASSERT_TRUE(touch_queue().try_pop(&r));
    ASSERT_TRUE(touch_queue().try_pop(&r));
    EXPECT_EQ(r.points[0].state, TOUCH_MOVED);
    EXPECT_EQ(r.points[0].x, 645);
    MousePosition pos;
    EXPECT_TRUE(mouse_queue().try_pop(&pos));
}

TEST(Mouse, WheelNotchIsAKnobStepPressAndRelease) {
    clear_all();
    MouseReader m;
    MouseRig rig;
    rig.rel(REL_WHEEL, 1);
    rig.rel(REL_WHEEL, -1);
    rig.rel(REL_WHEEL, 3);
    rig.run(m);
    std::vector<KeyEvent> got;
    KeyEvent k;
    while (key_queue().try_pop(&k))
        got.push_back(k);
    ASSERT_EQ(got.size(), 4u);
    const int expect[4][2] = {{95, 1}, {95, 0}, {96, 1}, {96, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].code, expect[i][0]);
        EXPECT_EQ(got[i].state, expect[i][1]);
        EXPECT_EQ(std::uint32_t{got[i].speed}, 1u);  // a copy: the packed field is unaligned
    }
}

TEST(Mouse, UnplugHidesTheCursorAtTheNextStep) {
    osc::ScopedFakeClock clock;
    bool attached = false, cell = false;
    std::vector<bool> hidden;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    set_mouse_presence(MousePresence{[&] { return attached; }, [] { return std::string("/dev/null"); },
                                     [&](bool on) { cell = on; }});
    set_mouse_cursor({[&](bool h) { hidden.push_back(h); }});
    MouseReader m;
    m.step();
    EXPECT_FALSE(m.connected());
    EXPECT_TRUE(hidden.back());
    attached = true;
    m.step();
    EXPECT_TRUE(m.connected());
    EXPECT_TRUE(cell);
    EXPECT_FALSE(hidden.back());
    attached = false;
    const std::int64_t t = osc::mono_ms();
    m.step();
    EXPECT_FALSE(m.connected());
    EXPECT_FALSE(cell);
    EXPECT_TRUE(hidden.back());
    EXPECT_LE(osc::mono_ms() - t, 100);
    set_mouse_presence({});
    set_mouse_cursor({});
    close(fds[0]);
    close(fds[1]);
}

} // namespace
