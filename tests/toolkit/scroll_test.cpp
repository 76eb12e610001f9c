// Scrolling: limits set by handlers, snapping, one item per swipe, scroll animations.
#include "tests/toolkit/toolkit_fixture.h"

namespace osc::test {
namespace {

using ScrollTest = ToolkitTest;

lv_obj_t* scroll_box(lv_obj_t* parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h) {
    lv_obj_t* o = lv_obj_create(parent);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, w, h);
    return o;
}

bool g_saw_negative = false;

// The UI layer's scroll limiter: content never stays beyond its first or last position.
void limiter(lv_event_t* e) {
    lv_obj_t* obj = lv_event_get_target(e);
    if (lv_obj_get_scroll_y(obj) < 0) {
        g_saw_negative = true;
        lv_obj_scroll_to_y(obj, 0, LV_ANIM_OFF);
    }
    if (lv_obj_get_scroll_bottom(obj) < 0)
        lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
    if (lv_obj_get_scroll_left(obj) < 0)
        lv_obj_scroll_to_x(obj, 0, LV_ANIM_OFF);
    if (lv_obj_get_scroll_right(obj) < 0)
        lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
}

TEST_F(ScrollTest, LimiterInScrollHandlerHoldsTheFirstRow) {
    lv_obj_t* list = scroll_box(scr_, 0, 0, 200, 200);
    for (int i = 0; i < 10; i++)
        scroll_box(list, 0, (lv_coord_t)(i * 50), 200, 50);
    lv_obj_add_event_cb(list, limiter, LV_EVENT_SCROLL, nullptr);
    lv_obj_update_layout(scr_);
    g_saw_negative = false;
    drag(100, 50, 100, 150, 10); // pull down past the first row
    settle();
    EXPECT_TRUE(g_saw_negative);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 0);
    drag(100, 150, 100, 100, 5); // an ordinary scroll down still works
    settle();
    EXPECT_GT(lv_obj_get_scroll_y(list), 0);
    drag(100, 20, 100, 190, 10);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_y(list), 0);
}

struct Tiles {
    lv_obj_t* strip;
    lv_obj_t* tiles[4];
};

Tiles make_tiles(lv_obj_t* scr, lv_scroll_snap_t snap) {
    Tiles t;
    t.strip = scroll_box(scr, 0, 0, 300, 100);
    for (int i = 0; i < 4; i++)
        t.tiles[i] = scroll_box(t.strip, (lv_coord_t)(i * 300), 0, 300, 100);
    lv_obj_set_scroll_snap_x(t.strip, snap);
    lv_obj_add_flag(t.strip, LV_OBJ_FLAG_SCROLL_ONE);
    lv_obj_update_layout(scr);
    return t;
}

TEST_F(ScrollTest, SnapStartWithScrollOneMovesOneTilePerSwipe) {
    Tiles t = make_tiles(scr_, LV_SCROLL_SNAP_START);
    drag(250, 50, 50, 50, 4); // a long fast swipe
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 300);
    drag(250, 50, 150, 50, 4);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 600);
    drag(50, 50, 250, 50, 4);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 300);
    lv_obj_scroll_to_view(t.tiles[3], LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 900);
    EXPECT_EQ(t.tiles[3]->coords.x1, t.strip->coords.x1);
}

TEST_F(ScrollTest, SnapCenterPagesByOne) {
    Tiles t = make_tiles(scr_, LV_SCROLL_SNAP_CENTER);
    drag(280, 50, 20, 50, 4);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 300);
    drag(280, 50, 200, 50, 4);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 600);
}

TEST_F(ScrollTest, ScrollBeginAnimationWithTimeZeroJumps) {
    Tiles t = make_tiles(scr_, LV_SCROLL_SNAP_NONE);
    lv_obj_scroll_to_x(t.strip, 300, LV_ANIM_ON);
    run_for(30, 30);
    lv_coord_t animated = lv_obj_get_scroll_x(t.strip);
    EXPECT_GT(animated, 0);
    EXPECT_LT(animated, 300);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 300);

    lv_obj_add_event_cb(
        t.strip,
        [](lv_event_t* e) {
            lv_anim_t* a = lv_event_get_scroll_anim(e);
            if (a)
                a->time = 0;
        },
        LV_EVENT_SCROLL_BEGIN, nullptr);
    lv_obj_scroll_to_x(t.strip, 900, LV_ANIM_ON);
    run_for(30, 30);
    EXPECT_EQ(lv_obj_get_scroll_x(t.strip), 900);
}

TEST_F(ScrollTest, ScrollGettersAndReadjust) {
    lv_obj_t* list = scroll_box(scr_, 0, 0, 200, 200);
    lv_obj_t* last = nullptr;
    for (int i = 0; i < 10; i++)
        last = scroll_box(list, 0, (lv_coord_t)(i * 50), 200, 50);
    lv_obj_update_layout(scr_);
    EXPECT_EQ(lv_obj_get_scroll_top(list), 0);
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), 300);
    lv_obj_scroll_to_y(list, 300, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 300);
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), 0);
    EXPECT_EQ(lv_obj_get_y(last), 450);
    lv_obj_del(last); // content shrinks: the bottom is scrolled in
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), -50);
    lv_obj_readjust_scroll(list, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), 0);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 250);
}

TEST_F(ScrollTest, FocusScrollsTheObjectIntoView) {
    lv_obj_t* list = scroll_box(scr_, 0, 0, 200, 200);
    lv_obj_t* rows[10];
    for (int i = 0; i < 10; i++)
        rows[i] = scroll_box(list, 0, (lv_coord_t)(i * 50), 200, 50);
    lv_group_t* g = lv_group_create();
    for (lv_obj_t* r : rows)
        lv_group_add_obj(g, r);
    lv_obj_update_layout(scr_);
    lv_group_focus_obj(rows[6]);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_y(list), 150);
}

} // namespace
} // namespace osc::test
