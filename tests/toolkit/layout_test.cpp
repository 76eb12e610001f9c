// Positions, alignment, percentages, content size and the flex layout.
#include "tests/toolkit/toolkit_fixture.h"

namespace osc::test {
namespace {

using LayoutTest = ToolkitTest;

struct AlignCase {
    lv_align_t align;
    lv_coord_t x, y; // expected position relative to the base for a 100 x 50 child, offsets (3, 4)
};

TEST_F(LayoutTest, AlignAndAlignToPlaceAsExpected) {
    // Parent 400 x 300 at (10, 20); the child is 100 x 50.
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_set_pos(parent, 10, 20);
    lv_obj_set_size(parent, 400, 300);
    lv_obj_t* child = lv_obj_create(parent);
    lv_obj_set_size(child, 100, 50);
    const AlignCase inside[] = {
        {LV_ALIGN_TOP_LEFT, 3, 4},      {LV_ALIGN_TOP_MID, 153, 4},      {LV_ALIGN_TOP_RIGHT, 303, 4},
        {LV_ALIGN_LEFT_MID, 3, 129},    {LV_ALIGN_CENTER, 153, 129},     {LV_ALIGN_RIGHT_MID, 303, 129},
        {LV_ALIGN_BOTTOM_LEFT, 3, 254}, {LV_ALIGN_BOTTOM_MID, 153, 254}, {LV_ALIGN_BOTTOM_RIGHT, 303, 254},
    };
    for (const AlignCase& c : inside) {
        lv_obj_align(child, c.align, 3, 4);
        lv_obj_update_layout(child);
        EXPECT_EQ(child->coords.x1 - parent->coords.x1, c.x) << "align " << (int)c.align;
        EXPECT_EQ(child->coords.y1 - parent->coords.y1, c.y) << "align " << (int)c.align;
    }
    // Outside a 60 x 40 base at (100, 100) of the same parent.
    lv_obj_t* base = lv_obj_create(parent);
    lv_obj_set_pos(base, 100, 100);
    lv_obj_set_size(base, 60, 40);
    lv_obj_update_layout(base);
    const AlignCase outside[] = {
        {LV_ALIGN_OUT_TOP_LEFT, 3, -46},   {LV_ALIGN_OUT_TOP_MID, -17, -46},
        {LV_ALIGN_OUT_BOTTOM_LEFT, 3, 44}, {LV_ALIGN_OUT_BOTTOM_MID, -17, 44},
        {LV_ALIGN_OUT_RIGHT_MID, 63, -1},  {LV_ALIGN_CENTER, -17, -1},
        {LV_ALIGN_TOP_LEFT, 3, 4},
    };
    for (const AlignCase& c : outside) {
        lv_obj_align_to(child, base, c.align, 3, 4);
        lv_obj_update_layout(child);
        EXPECT_EQ(child->coords.x1 - base->coords.x1, c.x) << "align_to " << (int)c.align;
        EXPECT_EQ(child->coords.y1 - base->coords.y1, c.y) << "align_to " << (int)c.align;
    }
}

TEST_F(LayoutTest, OutBottomLeftOfBaseSitsRightBelowIt) {
    lv_obj_t* base = lv_obj_create(scr_);
    lv_obj_set_pos(base, 20, 40);
    lv_obj_set_size(base, 100, 36);
    lv_obj_t* child = lv_obj_create(scr_);
    lv_obj_set_size(child, 80, 20);
    lv_obj_align_to(child, base, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
    lv_obj_update_layout(child);
    EXPECT_EQ(lv_obj_get_x(child), 20);
    EXPECT_EQ(lv_obj_get_y(child), 76);
}

TEST_F(LayoutTest, PercentOfTopLayerIsTheScreen) {
    lv_obj_t* o = lv_obj_create(lv_layer_top());
    lv_obj_set_size(o, LV_PCT(100), LV_PCT(100));
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_width(o), 1024);
    EXPECT_EQ(lv_obj_get_height(o), 600);
    lv_obj_set_size(o, LV_PCT(50), LV_PCT(25));
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_width(o), 512);
    EXPECT_EQ(lv_obj_get_height(o), 150);
}

TEST_F(LayoutTest, ContentSizeFollowsChildrenAndPadding) {
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_set_size(parent, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_all(parent, 5, 0);
    lv_obj_t* a = lv_obj_create(parent);
    lv_obj_set_pos(a, 10, 10);
    lv_obj_set_size(a, 50, 50);
    lv_obj_t* b = lv_obj_create(parent);
    lv_obj_set_pos(b, 100, 20);
    lv_obj_set_size(b, 30, 80);
    lv_obj_t* hidden = lv_obj_create(parent);
    lv_obj_set_pos(hidden, 500, 500);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_update_layout(parent);
    EXPECT_EQ(lv_obj_get_width(parent), 5 + 130 + 5);
    EXPECT_EQ(lv_obj_get_height(parent), 5 + 100 + 5);
    lv_obj_set_width(b, 60);
    lv_obj_update_layout(parent);
    EXPECT_EQ(lv_obj_get_width(parent), 5 + 160 + 5);
}

TEST_F(LayoutTest, MoveToShiftsCoordinatesButKeepsStylePosition) {
    lv_obj_t* o = lv_obj_create(scr_);
    lv_obj_set_pos(o, 10, 10);
    lv_obj_t* inner = lv_obj_create(o);
    lv_obj_update_layout(o);
    lv_coord_t inner_dx = (lv_coord_t)(inner->coords.x1 - o->coords.x1);
    lv_obj_move_to(o, 50, 60);
    EXPECT_EQ(lv_obj_get_x(o), 50);
    EXPECT_EQ(lv_obj_get_y(o), 60);
    EXPECT_EQ(inner->coords.x1 - o->coords.x1, inner_dx);
    EXPECT_EQ(lv_obj_get_style_x(o, LV_PART_MAIN), 10);
    EXPECT_EQ(lv_obj_get_style_y(o, LV_PART_MAIN), 10);
}

lv_obj_t* item(lv_obj_t* parent, lv_coord_t w, lv_coord_t h) {
    lv_obj_t* o = lv_obj_create(parent);
    lv_obj_set_size(o, w, h);
    return o;
}

TEST_F(LayoutTest, FlexRowWrapAndNewTrack) {
    lv_obj_t* cont = lv_obj_create(scr_);
    lv_obj_set_size(cont, 300, 400);
    lv_obj_set_flex_flow(cont, LV_FLEX_FLOW_ROW_WRAP);
    lv_obj_set_style_pad_column(cont, 10, 0);
    lv_obj_set_style_pad_row(cont, 5, 0);
    lv_obj_t* it[6];
    for (auto& o : it)
        o = item(cont, 90, 20);
    lv_obj_t* ignored = item(cont, 90, 20);
    lv_obj_add_flag(ignored, LV_OBJ_FLAG_IGNORE_LAYOUT);
    lv_obj_t* hidden = item(cont, 90, 20);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(it[4], LV_OBJ_FLAG_FLEX_IN_NEW_TRACK);
    lv_obj_update_layout(cont);
    const lv_point_t expect[6] = {{0, 0}, {100, 0}, {200, 0}, {0, 25}, {0, 50}, {100, 50}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(lv_obj_get_x(it[i]), expect[i].x) << i;
        EXPECT_EQ(lv_obj_get_y(it[i]), expect[i].y) << i;
    }
    EXPECT_EQ(lv_obj_get_x(ignored), 0);
    EXPECT_EQ(lv_obj_get_y(ignored), 0);
}

TEST_F(LayoutTest, FlexGrowSharesFreeWidthByWeight) {
    lv_obj_t* row = lv_obj_create(scr_);
    lv_obj_set_size(row, 736, 36);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_t* icon = item(row, 36, 36);
    const uint8_t weights[] = {5, 6, 3, 4, 3};
    lv_obj_t* cells[5];
    for (int i = 0; i < 5; i++) {
        cells[i] = item(row, 10, 36);
        lv_obj_set_flex_grow(cells[i], weights[i]);
    }
    lv_obj_update_layout(row);
    EXPECT_EQ(lv_obj_get_width(icon), 36);
    // 700 free pixels over 21 weights.
    const lv_coord_t widths[] = {166, 200, 100, 133, 101};
    lv_coord_t x = 36;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(lv_obj_get_width(cells[i]), widths[i]) << i;
        EXPECT_EQ(lv_obj_get_x(cells[i]), x) << i;
        x = (lv_coord_t)(x + widths[i]);
    }
}

TEST_F(LayoutTest, FlexAlignPlacesItems) {
    lv_obj_t* col = lv_obj_create(scr_);
    lv_obj_set_size(col, 100, 300);
    lv_obj_set_flex_flow(col, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(col, LV_FLEX_ALIGN_SPACE_EVENLY, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_START);
    lv_obj_t* a = item(col, 40, 60);
    lv_obj_t* b = item(col, 20, 60);
    lv_obj_update_layout(col);
    EXPECT_EQ(lv_obj_get_y(a), 60);
    EXPECT_EQ(lv_obj_get_y(b), 180);
    EXPECT_EQ(lv_obj_get_x(a), 30);
    EXPECT_EQ(lv_obj_get_x(b), 40);
}

TEST_F(LayoutTest, ResizingHandlersAreHonouredUntilStable) {
    // The child keeps its height at half its width; the parent is sized by its content.
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_set_size(parent, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_t* child = lv_obj_create(parent);
    lv_obj_set_size(child, 200, 10);
    lv_obj_add_event_cb(
        child,
        [](lv_event_t* e) {
            lv_obj_t* o = lv_event_get_target(e);
            lv_obj_set_height(o, (lv_coord_t)(lv_obj_get_width(o) / 2));
        },
        LV_EVENT_SIZE_CHANGED, nullptr);
    lv_obj_update_layout(parent);
    EXPECT_EQ(lv_obj_get_height(child), 100);
    EXPECT_EQ(lv_obj_get_height(parent), 100);
    EXPECT_EQ(lv_obj_get_width(parent), 200);
}

TEST_F(LayoutTest, ObjectDeletedByItsSizeHandlerLeavesTheLayoutSound) {
    lv_obj_t* row = lv_obj_create(scr_);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_set_size(row, 300, 50);
    lv_obj_t* doomed = item(row, 50, 20);
    lv_obj_t* kept = item(row, 50, 20);
    lv_obj_add_event_cb(
        doomed, [](lv_event_t* e) { lv_obj_del(lv_event_get_target(e)); }, LV_EVENT_SIZE_CHANGED, nullptr);
    lv_obj_update_layout(row);
    EXPECT_FALSE(lv_obj_is_valid(doomed));
    EXPECT_EQ(lv_obj_get_child_cnt(row), 1u);
    lv_obj_update_layout(row);
    EXPECT_EQ(lv_obj_get_x(kept), 0);
}

TEST_F(LayoutTest, TreeOperations) {
    lv_obj_t* p = lv_obj_create(scr_);
    lv_obj_t* a = lv_obj_create(p);
    lv_obj_t* b = lv_obj_create(p);
    lv_obj_t* c = lv_obj_create(p);
    EXPECT_EQ(lv_obj_get_child_cnt(p), 3u);
    EXPECT_EQ(lv_obj_get_child(p, -1), c);
    EXPECT_EQ(lv_obj_get_child(p, 3), nullptr);
    lv_obj_move_foreground(a);
    EXPECT_EQ(lv_obj_get_child(p, -1), a);
    lv_obj_move_background(c);
    EXPECT_EQ(lv_obj_get_child(p, 0), c);
    lv_obj_set_parent(b, scr_);
    EXPECT_EQ(lv_obj_get_parent(b), scr_);
    EXPECT_EQ(lv_obj_get_child_cnt(p), 2u);
    EXPECT_EQ(lv_obj_get_screen(a), scr_);
    // Default flags of a new object.
    const lv_obj_flag_t defaults = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CLICK_FOCUSABLE |
                                   LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_ELASTIC |
                                   LV_OBJ_FLAG_SCROLL_MOMENTUM | LV_OBJ_FLAG_SCROLL_ON_FOCUS |
                                   LV_OBJ_FLAG_SNAPPABLE | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_PRESS_LOCK |
                                   LV_OBJ_FLAG_GESTURE_BUBBLE;
    EXPECT_EQ(a->flags, defaults);
    EXPECT_FALSE(lv_obj_has_flag(a, LV_OBJ_FLAG_EVENT_BUBBLE));
}

} // namespace
} // namespace osc::test
