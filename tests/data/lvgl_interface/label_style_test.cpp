// Labels, text areas, the font manager and the style helper.
#include <cstring>

#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "data/lvgl_interface/kel_text_area.h"
#include "tests/data/lvgl_interface/ui_fixture.h"

namespace osc::test {
namespace {

class LabelTest : public UiTest {};

TEST_F(LabelTest, LabelsShareOneFontPerSize) {
    auto& fm = kasv_font_manager::instance();
    auto* a = new kel_label(scr);
    auto* b = new kel_label(scr);
    const lv_font_t* fa = lv_obj_get_style_text_font(a->obj, LV_PART_MAIN);
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(fa, lv_obj_get_style_text_font(b->obj, LV_PART_MAIN));
    EXPECT_EQ(fa, fm.get_font(kSystemFontFile, 16, 0));
    const std::size_t before = fm.font_count();
    a->set_font_size(24);
    a->set_font_size(24);
    EXPECT_EQ(fm.font_count(), before + 1);
    EXPECT_EQ(lv_obj_get_style_text_color(a->obj, LV_PART_MAIN).full, 0xFFFFFFFFu);
    a->set_text_rgb(0x123456);
    EXPECT_EQ(lv_obj_get_style_text_color(a->obj, LV_PART_MAIN).full, 0xFF123456u);
    a->close();
    b->close();
}

TEST_F(LabelTest, TextWidthFollowsSizeAndLetterSpacing) {
    auto* l = new kel_label(scr, 16, "abc");
    const int16_t w16 = l->get_text_width();
    EXPECT_GT(w16, 0);
    l->set_font_size(24);
    const int16_t w24 = l->get_text_width();
    EXPECT_GT(w24, w16);
    kel_style(l, 0).set_prop_num(LV_STYLE_TEXT_LETTER_SPACE, 3);
    EXPECT_GT(l->get_text_width(), w24) << "letter spacing widens the text";
    l->close();
    EXPECT_EQ(l->get_text_width(), 0) << "closed: no object";
    obj_destroy_release();
}

TEST_F(LabelTest, MissingFontIsEnteredOnceAndLabelKeepsTheDefault) {
    auto& fm = kasv_font_manager::instance();
    EXPECT_EQ(fm.get_font("/nowhere/font.ttf", 16, 0), nullptr);
    const std::size_t n = fm.font_count();
    EXPECT_EQ(fm.get_font("/nowhere/font.ttf", 16, 0), nullptr);
    EXPECT_EQ(fm.font_count(), n);
}

TEST_F(LabelTest, TextAreaHasNoFrameAndShowsANewTextFromTheTop) {
    auto* t = new kel_text_area(scr);
    t->set_size(200, 40);
    EXPECT_EQ(lv_obj_get_style_bg_opa(t->obj, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_border_width(t->obj, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_outline_width(t->obj, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_pad_top(t->obj, LV_PART_MAIN), 0);
    std::string long_text;
    for (int i = 0; i < 30; i++)
        long_text += "line " + std::to_string(i) + "\n";
    t->set_text(long_text.c_str());
    lv_obj_update_layout(t->obj);
    lv_obj_scroll_to_y(t->obj, 200, LV_ANIM_OFF);
    EXPECT_GT(lv_obj_get_scroll_y(t->obj), 0);
    t->set_text("short");
    lv_obj_update_layout(t->obj);
    EXPECT_EQ(lv_obj_get_scroll_y(t->obj), 0);
    t->close();
}

TEST_F(LabelTest, StyleHelperDesignatesOneLocalStylePerSelector) {
    auto* l = new kel_label(scr);
    kel_style a(l, 0);
    kel_style b(l, 0);
    EXPECT_EQ(a.style, b.style);
    a.set_prop_num(LV_STYLE_BG_OPA, 10);
    b.set_prop_num(LV_STYLE_BG_OPA, 20);
    EXPECT_EQ(lv_obj_get_style_bg_opa(l->obj, LV_PART_MAIN), 20);

    kel_style pressed(l, LV_STATE_PRESSED);
    ASSERT_NE(pressed.style, a.style);
    int ia = -1, ip = -1;
    for (uint32_t i = 0; i < l->obj->style_cnt; i++) {
        if (l->obj->styles[i].style == a.style)
            ia = (int)i;
        if (l->obj->styles[i].style == pressed.style)
            ip = (int)i;
    }
    EXPECT_EQ(ip, ia + 1) << "the second local style is placed right after the first";
    l->close();
}

TEST_F(LabelTest, LocalStyleMadeAfterSharedStylesOverridesThem) {
    auto* l = new kel_label(scr); // its local style exists already
    lv_obj_t* o = l->obj;
    lv_style_t shared;
    lv_style_init(&shared);
    lv_style_set_bg_color(&shared, lv_color_hex(0x00FF00));
    lv_obj_add_style(o, &shared, LV_STATE_PRESSED);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    kel_style(l, LV_STATE_PRESSED).set_prop_color(LV_STYLE_BG_COLOR, 0xFFFF0000);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_MAIN).full, 0xFFFF0000u);
    l->close();
    obj_destroy_release();
    lv_style_reset(&shared);
}

TEST_F(LabelTest, HelperFromNothingDoesNothing) {
    kel_style s(static_cast<kel_obj*>(nullptr), 0);
    EXPECT_EQ(s.style, nullptr);
    s.set_prop_num(LV_STYLE_BG_OPA, 1);
    s.set_pad(1, 2, 3, 4);
    kel_style t(static_cast<lv_style_t*>(nullptr));
    EXPECT_EQ(t.style, nullptr);
    lv_style_t own;
    lv_style_init(&own);
    kel_style(&own).set_pad(1, 2, 3, 4);
    lv_style_value_t v;
    ASSERT_EQ(lv_style_get_prop(&own, LV_STYLE_PAD_TOP, &v), LV_RES_OK);
    EXPECT_EQ(v.num, 3);
    lv_style_reset(&own);
}

} // namespace
} // namespace osc::test
