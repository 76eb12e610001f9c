// Pointer and keypad processing with scripted reads, click focus and groups.
#include <algorithm>

#include "tests/toolkit/toolkit_fixture.h"

namespace osc::test {
namespace {

using InputTest = ToolkitTest;

std::vector<lv_event_code_t> input_codes(const EventLog& log) {
    std::vector<lv_event_code_t> c;
    for (const auto& e : log.entries)
        if (is_input_event(e.code) && e.code != LV_EVENT_FOCUSED && e.code != LV_EVENT_DEFOCUSED)
            c.push_back(e.code);
    return c;
}

bool has(const std::vector<lv_event_code_t>& v, lv_event_code_t c) {
    return std::find(v.begin(), v.end(), c) != v.end();
}

lv_obj_t* box(lv_obj_t* parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h) {
    lv_obj_t* o = lv_obj_create(parent);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, w, h);
    return o;
}

TEST_F(InputTest, TapGivesPressReleaseAndClicks) {
    lv_obj_t* b = box(scr_, 10, 10, 100, 50);
    lv_obj_update_layout(scr_);
    EventLog log;
    record(b, &log);
    tap(20, 20);
    EXPECT_EQ(input_codes(log),
              (std::vector<lv_event_code_t>{LV_EVENT_PRESSED, LV_EVENT_PRESSING, LV_EVENT_RELEASED,
                                            LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
}

// A horizontally scrolling strip of five 100 x 100 pictures, 300 wide.
struct Strip {
    lv_obj_t* strip;
    lv_obj_t* pics[5];
};

Strip make_strip(lv_obj_t* scr) {
    Strip s;
    s.strip = box(scr, 0, 0, 300, 100);
    for (int i = 0; i < 5; i++)
        s.pics[i] = box(s.strip, (lv_coord_t)(i * 100), 0, 100, 100);
    lv_obj_update_layout(scr);
    return s;
}

TEST_F(InputTest, VerticalSlideOverPictureInHorizontalStripStillClicks) {
    Strip s = make_strip(scr_);
    EventLog log;
    record(s.pics[1], &log);
    drag(150, 20, 150, 80, 6);
    std::vector<lv_event_code_t> c = input_codes(log);
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[c.size() - 2], LV_EVENT_SHORT_CLICKED);
    EXPECT_EQ(c.back(), LV_EVENT_CLICKED);
    EXPECT_TRUE(has(c, LV_EVENT_RELEASED));
    EXPECT_EQ(lv_obj_get_scroll_x(s.strip), 0);
}

TEST_F(InputTest, HorizontalDragScrollsStripWithoutClick) {
    Strip s = make_strip(scr_);
    EventLog pic_log, strip_log;
    record(s.pics[1], &pic_log);
    record(s.strip, &strip_log);
    drag(150, 50, 120, 50, 3);
    settle();
    EXPECT_FALSE(has(input_codes(pic_log), LV_EVENT_CLICKED));
    EXPECT_TRUE(has(input_codes(pic_log), LV_EVENT_RELEASED));
    std::vector<lv_event_code_t> sc;
    for (auto c : strip_log.codes())
        if (c == LV_EVENT_SCROLL_BEGIN || c == LV_EVENT_SCROLL || c == LV_EVENT_SCROLL_END)
            sc.push_back(c);
    ASSERT_GE(sc.size(), 3u);
    EXPECT_EQ(sc.front(), LV_EVENT_SCROLL_BEGIN);
    EXPECT_EQ(sc[1], LV_EVENT_SCROLL);
    EXPECT_EQ(sc.back(), LV_EVENT_SCROLL_END);
    EXPECT_GE(lv_obj_get_scroll_x(s.strip), 30);
}

TEST_F(InputTest, LongPressThenRepeatsEvery100Ms) {
    lv_obj_t* b = box(scr_, 10, 10, 100, 50);
    lv_obj_update_layout(scr_);
    static std::vector<uint32_t> long_at, repeat_at;
    long_at.clear();
    repeat_at.clear();
    lv_obj_add_event_cb(
        b,
        [](lv_event_t* e) {
            if (lv_event_get_code(e) == LV_EVENT_LONG_PRESSED)
                long_at.push_back(lv_tick_get());
            if (lv_event_get_code(e) == LV_EVENT_LONG_PRESSED_REPEAT)
                repeat_at.push_back(lv_tick_get());
        },
        LV_EVENT_ALL, nullptr);
    uint32_t t0 = lv_tick_get();
    pointer_read(20, 20, true);
    for (int ms = 0; ms < 800; ms++) {
        lv_tick_inc(1);
        pointer_read(20, 20, true);
    }
    pointer_read(20, 20, false);
    ASSERT_EQ(long_at.size(), 1u);
    EXPECT_EQ(long_at[0] - t0, 401u);
    ASSERT_GE(repeat_at.size(), 3u);
    EXPECT_EQ(repeat_at[0] - long_at[0], 101u);
    for (size_t i = 1; i < repeat_at.size(); i++)
        EXPECT_EQ(repeat_at[i] - repeat_at[i - 1], 101u);
}

TEST_F(InputTest, ObjectDeletedInItsPressedHandlerGetsNothingMore) {
    lv_obj_t* b = box(scr_, 10, 10, 100, 50);
    lv_obj_update_layout(scr_);
    static int after = 0;
    after = 0;
    lv_obj_add_event_cb(
        b,
        [](lv_event_t* e) {
            if (lv_event_get_code(e) == LV_EVENT_PRESSED)
                lv_obj_del(lv_event_get_target(e));
            else if (is_input_event(lv_event_get_code(e)))
                after++;
        },
        LV_EVENT_ALL, nullptr);
    EventLog scr_log;
    record(scr_, &scr_log);
    drag(20, 20, 25, 25, 2);
    EXPECT_FALSE(lv_obj_is_valid(b));
    EXPECT_EQ(after, 0);
}

lv_obj_t* g_hooked[8];
int g_hook_calls = 0;
uint32_t g_gesture_code = 0;

TEST_F(InputTest, PointerReadHookSeesThePressedObjectBeforeRelease) {
    lv_obj_t* b = box(scr_, 10, 10, 100, 50);
    lv_obj_update_layout(scr_);
    g_hook_calls = 0;
    g_gesture_code = lv_event_register_id();
    tk_indev_set_pointer_read_hook([](lv_indev_t* indev, lv_obj_t* touched) {
        EXPECT_EQ(lv_indev_get_act(), indev);
        if (g_hook_calls < 8)
            g_hooked[g_hook_calls] = touched;
        g_hook_calls++;
        if (touched)
            lv_event_send(touched, g_gesture_code, nullptr);
    });
    EventLog log;
    record(b, &log);
    pointer_read(20, 20, true);
    pointer_read(200, 300, true); // moved off the object: press lock keeps it
    pointer_read(200, 300, false);
    tk_indev_set_pointer_read_hook(nullptr);
    ASSERT_EQ(g_hook_calls, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(g_hooked[i], b) << i;
    std::vector<lv_event_code_t> c = log.codes();
    auto last_gesture = std::find(c.rbegin(), c.rend(), g_gesture_code);
    auto clicked = std::find(c.rbegin(), c.rend(), (lv_event_code_t)LV_EVENT_CLICKED);
    ASSERT_NE(clicked, c.rend());
    EXPECT_GT(last_gesture - c.rbegin(), clicked - c.rbegin()); // gesture before CLICKED
}

TEST_F(InputTest, KeypadValueWithSpeedBitsReachesFocusedObjectAsKey) {
    lv_group_t* g = lv_group_create();
    lv_indev_set_group(keypad_, g);
    lv_obj_t* b = box(scr_, 10, 10, 100, 50);
    lv_group_add_obj(g, b);
    static uint32_t seen_key = 0, seen_indev_key = 0;
    lv_obj_add_event_cb(
        b,
        [](lv_event_t* e) {
            seen_key = lv_event_get_key(e);
            seen_indev_key = lv_indev_get_key(lv_indev_get_act());
        },
        LV_EVENT_KEY, nullptr);
    EventLog log;
    record(b, &log);
    const uint32_t key = 130u | (7u << 16);
    key_press_release(key);
    EXPECT_EQ(seen_key, key);
    EXPECT_EQ(seen_indev_key, key);
    // Keys with speed bits are compared whole: 10 | speed is no ENTER.
    log.clear();
    key_press_release(LV_KEY_ENTER | (1u << 16));
    EXPECT_FALSE(has(log.codes(), LV_EVENT_CLICKED));
    key_press_release(LV_KEY_ENTER);
    EXPECT_TRUE(has(log.codes(), LV_EVENT_CLICKED));
}

TEST_F(InputTest, NoActiveDeviceInEventsFromTimersOrUpdates) {
    lv_obj_t* b = box(scr_, 10, 10, 100, 50);
    static bool saw_device = true;
    static int calls = 0;
    saw_device = true;
    calls = 0;
    lv_obj_add_event_cb(
        b,
        [](lv_event_t*) {
            saw_device = lv_indev_get_act() != nullptr;
            calls++;
        },
        LV_EVENT_VALUE_CHANGED, nullptr);
    lv_timer_t* t = lv_timer_create(
        [](lv_timer_t* tm) { lv_event_send((lv_obj_t*)tm->user_data, LV_EVENT_VALUE_CHANGED, nullptr); }, 10,
        b);
    lv_timer_set_repeat_count(t, 1);
    key_press_release(130);
    run_for(50);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(saw_device);
    lv_event_send(b, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_FALSE(saw_device);
}

struct FocusCase {
    const char* name;
    bool a_in_group;
    bool b_in_group;
    std::vector<lv_event_code_t> a_events; // focus events A receives when B is pressed
    bool b_focused_in_group;
};

class ClickFocusTest : public ToolkitTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(ClickFocusTest, PressingAnotherObjectMovesFocus) {
    const FocusCase& fc = GetParam();
    lv_group_t* g = lv_group_create();
    lv_obj_t* a = box(scr_, 0, 0, 100, 50);
    lv_obj_t* b = box(scr_, 200, 0, 100, 50);
    // The group's first member takes the focus on its own; a third object keeps it from A and B.
    lv_group_add_obj(g, box(scr_, 400, 0, 10, 10));
    if (fc.a_in_group)
        lv_group_add_obj(g, a);
    if (fc.b_in_group)
        lv_group_add_obj(g, b);
    lv_obj_update_layout(scr_);
    tap(10, 10);
    EventLog la, lb;
    auto focus_only = [](const EventLog& l) {
        std::vector<lv_event_code_t> v;
        for (auto c : l.codes())
            if (c == LV_EVENT_FOCUSED || c == LV_EVENT_DEFOCUSED || c == LV_EVENT_LEAVE)
                v.push_back(c);
        return v;
    };
    record(a, &la);
    record(b, &lb);
    tap(210, 10);
    EXPECT_EQ(focus_only(la), fc.a_events);
    EXPECT_EQ(focus_only(lb), (std::vector<lv_event_code_t>{LV_EVENT_FOCUSED}));
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_FOCUSED));
    if (fc.b_focused_in_group) {
        EXPECT_EQ(lv_group_get_focused(g), b);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ClickFocusTest,
                         ::testing::Values(FocusCase{"SameGroup", true, true, {LV_EVENT_DEFOCUSED}, true},
                                           FocusCase{"NoGroups", false, false, {LV_EVENT_DEFOCUSED}, false},
                                           FocusCase{"GroupToNone", true, false, {LV_EVENT_LEAVE}, false},
                                           FocusCase{"NoneToGroup", false, true, {LV_EVENT_DEFOCUSED}, true}),
                         [](const ::testing::TestParamInfo<FocusCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(InputTest, FocusMovedAwayInFocusedHandlerStaysMoved) {
    lv_group_t* g = lv_group_create();
    lv_group_add_obj(g, scr_);
    lv_obj_t* pic = box(scr_, 10, 10, 100, 50);
    lv_group_add_obj(g, pic);
    lv_obj_add_event_cb(
        pic, [](lv_event_t* e) { lv_group_focus_obj(lv_obj_get_parent(lv_event_get_target(e))); },
        LV_EVENT_FOCUSED, nullptr);
    lv_obj_update_layout(scr_);
    tap(20, 20);
    EXPECT_EQ(lv_group_get_focused(g), scr_);
    tap(20, 20); // pressing the same object again does not refocus it
    EXPECT_EQ(lv_group_get_focused(g), scr_);
}

TEST_F(InputTest, DeletingTheFocusedMemberMovesFocusOn) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* a = box(scr_, 0, 0, 10, 10);
    lv_obj_t* b = box(scr_, 0, 20, 10, 10);
    lv_obj_t* c = box(scr_, 0, 40, 10, 10);
    for (lv_obj_t* o : {a, b, c})
        lv_group_add_obj(g, o);
    EXPECT_EQ(lv_group_get_focused(g), a);
    lv_group_focus_obj(b);
    lv_obj_del(b);
    EXPECT_EQ(lv_group_get_focused(g), c);
    EXPECT_TRUE(lv_obj_has_state(c, LV_STATE_FOCUSED));
    lv_obj_del(c);
    EXPECT_EQ(lv_group_get_focused(g), a);
    lv_obj_del(a);
    EXPECT_EQ(lv_group_get_focused(g), nullptr);
    EXPECT_EQ(lv_group_get_obj_count(g), 0u);
}

TEST_F(InputTest, DisabledOrNotClickableObjectsLeaveThePressToTheirParent) {
    lv_obj_t* parent = box(scr_, 0, 0, 200, 200);
    lv_obj_t* child = box(parent, 10, 10, 50, 50);
    lv_obj_update_layout(scr_);
    EventLog pl, cl;
    record(parent, &pl, LV_EVENT_CLICKED);
    record(child, &cl, LV_EVENT_CLICKED);
    tap(20, 20);
    EXPECT_EQ(cl.entries.size(), 1u);
    EXPECT_EQ(pl.entries.size(), 0u);
    lv_obj_add_state(child, LV_STATE_DISABLED);
    tap(20, 20);
    EXPECT_EQ(cl.entries.size(), 1u);
    EXPECT_EQ(pl.entries.size(), 1u);
    lv_obj_clear_state(child, LV_STATE_DISABLED);
    lv_obj_clear_flag(child, LV_OBJ_FLAG_CLICKABLE);
    tap(20, 20);
    EXPECT_EQ(cl.entries.size(), 1u);
    EXPECT_EQ(pl.entries.size(), 2u);
}

TEST_F(InputTest, CursorLivesOnSystemLayerAndFollowsThePoint) {
    lv_obj_t* cur = lv_obj_create(scr_);
    lv_obj_set_size(cur, 4, 4);
    lv_indev_set_cursor(pointer_, cur);
    EXPECT_EQ(lv_obj_get_parent(cur), lv_layer_sys());
    EXPECT_FALSE(lv_obj_has_flag(cur, LV_OBJ_FLAG_CLICKABLE));
    lv_obj_t* b = box(scr_, 0, 0, 100, 100);
    lv_obj_update_layout(scr_);
    EventLog log;
    record(b, &log);
    pointer_read(50, 60, true);
    lv_obj_update_layout(lv_layer_sys());
    EXPECT_EQ(cur->coords.x1, 50);
    EXPECT_EQ(cur->coords.y1, 60);
    EXPECT_TRUE(has(log.codes(), LV_EVENT_PRESSED)); // the cursor never takes the press
    pointer_read(50, 60, false);
}

} // namespace
} // namespace osc::test
