// Style arrays, local styles and property look-up by part and state.
#include "tests/toolkit/toolkit_fixture.h"

namespace osc::test {
namespace {

using StyleTest = ToolkitTest;

// The UI layer's style helper finds or makes an object's local style exactly so: the style
// array is walked and grown in place with the toolkit's allocator.
lv_style_t* helper_local_style(lv_obj_t* obj, uint32_t selector) {
    for (uint32_t i = 0; i < obj->style_cnt; i++)
        if (obj->styles[i].is_local && obj->styles[i].selector == selector)
            return obj->styles[i].style;
    obj->style_cnt++;
    obj->styles = (_lv_obj_style_t*)lv_mem_realloc(obj->styles, obj->style_cnt * sizeof(_lv_obj_style_t));
    uint32_t i;
    for (i = obj->style_cnt - 1; i > 0; i--) {
        if (obj->styles[i - 1].is_local || obj->styles[i - 1].is_trans)
            break;
        obj->styles[i] = obj->styles[i - 1];
    }
    lv_memset_00(&obj->styles[i], sizeof(_lv_obj_style_t));
    obj->styles[i].style = (lv_style_t*)lv_mem_alloc(sizeof(lv_style_t));
    lv_style_init(obj->styles[i].style);
    obj->styles[i].is_local = 1;
    obj->styles[i].selector = selector;
    return obj->styles[i].style;
}

void set_color(lv_style_t* s, lv_obj_t* obj, uint32_t selector, uint32_t rgb) {
    lv_style_value_t v;
    v.color = lv_color_hex(rgb);
    lv_style_set_prop(s, LV_STYLE_BG_COLOR, v);
    lv_obj_refresh_style(obj, selector, LV_STYLE_BG_COLOR);
}

uint32_t bg(lv_obj_t* o, uint32_t part = LV_PART_MAIN) {
    return lv_obj_get_style_bg_color(o, part).full & 0xFFFFFF;
}

TEST_F(StyleTest, HelperFindsTheSameLocalStyleForTheSameSelector) {
    lv_obj_t* o = lv_obj_create(scr_);
    lv_style_t* a = helper_local_style(o, 0);
    lv_style_t* b = helper_local_style(o, 0);
    EXPECT_EQ(a, b);
    set_color(a, o, 0, 0x112233);
    set_color(b, o, 0, 0x445566);
    EXPECT_EQ(bg(o), 0x445566u);
    EXPECT_EQ(o->style_cnt, 1u);
}

TEST_F(StyleTest, PressedStateLocalIsPlacedAfterTheFirstAndAppliesOnlyWhilePressed) {
    lv_obj_t* o = lv_obj_create(scr_);
    lv_style_t* normal = helper_local_style(o, 0);
    lv_style_t* pressed = helper_local_style(o, LV_STATE_PRESSED);
    ASSERT_EQ(o->style_cnt, 2u);
    EXPECT_EQ(o->styles[0].style, normal);
    EXPECT_EQ(o->styles[1].style, pressed);
    set_color(normal, o, 0, 0x0000FF);
    set_color(pressed, o, LV_STATE_PRESSED, 0x00FF00);
    EXPECT_EQ(bg(o), 0x0000FFu);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(bg(o), 0x00FF00u);
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(bg(o), 0x0000FFu);
}

TEST_F(StyleTest, LocalStylesPrecedeSharedOnesNewestSharedFirst) {
    static lv_style_t shared1, shared2;
    lv_style_init(&shared1);
    lv_style_init(&shared2);
    lv_style_set_bg_color(&shared1, lv_color_hex(0xFF0000));
    lv_style_set_radius(&shared2, 7);
    lv_obj_t* o = lv_obj_create(scr_);
    lv_obj_add_style(o, &shared1, 0);
    lv_obj_add_style(o, &shared2, 0);
    EXPECT_EQ(bg(o), 0xFF0000u);
    // A local style made after the shared ones still wins.
    lv_style_t* local = helper_local_style(o, 0);
    set_color(local, o, 0, 0x0000FF);
    EXPECT_EQ(bg(o), 0x0000FFu);
    lv_obj_set_style_opa(o, 128, 0); // the setter finds the helper's style
    lv_obj_set_style_text_color(o, lv_color_hex(0x00FF00), LV_STATE_CHECKED);
    ASSERT_EQ(o->style_cnt, 4u);
    EXPECT_EQ(o->styles[0].style, local);
    EXPECT_TRUE(o->styles[0].is_local);
    EXPECT_TRUE(o->styles[1].is_local);
    EXPECT_EQ(o->styles[1].selector, (uint32_t)LV_STATE_CHECKED);
    EXPECT_EQ(o->styles[2].style, &shared2);
    EXPECT_EQ(o->styles[3].style, &shared1);
    for (uint32_t i = 0; i < o->style_cnt; i++)
        EXPECT_FALSE(o->styles[i].is_trans);
    EXPECT_FALSE(o->styles[2].is_local);
    lv_style_value_t v;
    ASSERT_EQ(lv_style_get_prop(local, LV_STYLE_OPA, &v), LV_RES_OK);
    EXPECT_EQ(v.num, 128);
    lv_obj_del(o);
    lv_style_reset(&shared1);
    lv_style_reset(&shared2);
}

TEST_F(StyleTest, MostSpecificMatchingStateWins) {
    lv_obj_t* o = lv_obj_create(scr_);
    lv_obj_set_style_bg_color(o, lv_color_hex(0x000001), 0);
    lv_obj_set_style_bg_color(o, lv_color_hex(0x000002), LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(o, lv_color_hex(0x000003), LV_STATE_PRESSED | LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(o, lv_color_hex(0x000004), LV_STATE_FOCUSED);
    struct Row {
        lv_state_t state;
        uint32_t expect;
    };
    const Row rows[] = {
        {LV_STATE_DEFAULT, 1},
        {LV_STATE_PRESSED, 2},
        {LV_STATE_CHECKED, 1},
        {LV_STATE_PRESSED | LV_STATE_CHECKED, 3},
        {LV_STATE_PRESSED | LV_STATE_FOCUSED, 2},
        {LV_STATE_FOCUSED, 4},
    };
    for (const Row& r : rows) {
        lv_obj_clear_state(o, LV_STATE_ANY);
        lv_obj_add_state(o, r.state);
        EXPECT_EQ(bg(o), r.expect) << "state " << r.state;
    }
}

TEST_F(StyleTest, TextAndOpacityInheritOthersDoNot) {
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_t* child = lv_obj_create(parent);
    lv_obj_set_style_text_color(parent, lv_color_hex(0xABCDEF), 0);
    lv_obj_set_style_opa(parent, 128, 0);
    lv_obj_set_style_radius(parent, 9, 0);
    EXPECT_EQ(lv_obj_get_style_text_color(child, LV_PART_MAIN).full & 0xFFFFFF, 0xABCDEFu);
    EXPECT_EQ(lv_obj_get_style_text_color(child, LV_PART_SCROLLBAR).full & 0xFFFFFF, 0xABCDEFu);
    EXPECT_EQ(lv_obj_get_style_opa(child, LV_PART_MAIN), 128);
    EXPECT_EQ(lv_obj_get_style_radius(child, LV_PART_MAIN), 0);
    lv_obj_set_style_opa(child, 255, 0); // a button stays opaque whatever its window inherits
    EXPECT_EQ(lv_obj_get_style_opa(child, LV_PART_MAIN), 255);
    EXPECT_EQ(lv_obj_get_style_bg_color(child, 0).full & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(lv_obj_get_style_border_side(child, 0), LV_BORDER_SIDE_FULL);
}

TEST_F(StyleTest, RemoveStyleBySelectorAndAll) {
    static lv_style_t shared;
    lv_style_init(&shared);
    lv_style_set_radius(&shared, 3);
    lv_obj_t* o = lv_obj_create(scr_);
    lv_obj_add_style(o, &shared, LV_PART_KNOB);
    lv_obj_set_style_radius(o, 5, LV_PART_KNOB);
    lv_obj_set_style_radius(o, 6, LV_PART_MAIN);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_KNOB), 5);
    lv_obj_remove_style(o, nullptr, LV_PART_KNOB);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_KNOB), 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 6);
    lv_obj_remove_style_all(o);
    EXPECT_EQ(o->style_cnt, 0u);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 0);
    lv_style_reset(&shared);
}

TEST_F(StyleTest, PaletteAndHexColours) {
    EXPECT_EQ(lv_palette_main(LV_PALETTE_GREY).full & 0xFFFFFF, 0x9E9E9Eu);
    lv_color_t c = lv_color_hex(0x123456);
    EXPECT_EQ(c.ch.red, 0x12);
    EXPECT_EQ(c.ch.green, 0x34);
    EXPECT_EQ(c.ch.blue, 0x56);
    EXPECT_EQ(c.ch.alpha, 0xFF);
    EXPECT_EQ(lv_color_to32(c), 0xFF123456u);
}

} // namespace
} // namespace osc::test
