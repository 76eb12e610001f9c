// Widgets driven by scripted input on a memory display.
#include <string>
#include <vector>

#include "tests/toolkit/render_fixture.h"

namespace osc::test {
namespace {

const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

lv_font_t* font_of_size(uint16_t size) {
    lv_ft_info_t info{kDejaVuSans, nullptr, size, FT_FONT_STYLE_NORMAL};
    return lv_ft_font_init(&info) ? info.font : nullptr;
}

using WidgetTest = RenderTest;

// ---- label ------------------------------------------------------------------------------

TEST_F(WidgetTest, LabelInsertAndCutByLetters) {
    lv_obj_t* l = lv_label_create(scr_);
    EXPECT_STREQ(lv_label_get_text(l), "Text");
    lv_label_set_text(l, "ac");
    lv_label_ins_text(l, 1, "b");
    EXPECT_STREQ(lv_label_get_text(l), "abc");
    lv_label_ins_text(l, LV_LABEL_POS_LAST, "d");
    EXPECT_STREQ(lv_label_get_text(l), "abcd");
    lv_label_set_text(l, "abc");
    lv_label_cut_text(l, 1, 5);
    EXPECT_STREQ(lv_label_get_text(l), "a");
    lv_label_set_text(l, "µΩ°x");
    lv_label_cut_text(l, 1, 2); // letters, not bytes
    EXPECT_STREQ(lv_label_get_text(l), "µx");
    EXPECT_FALSE(lv_obj_has_flag(l, LV_OBJ_FLAG_CLICKABLE));
}

TEST_F(WidgetTest, LabelSelectionIsHighlighted) {
    lv_obj_t* l = lv_label_create(scr_);
    lv_label_set_text(l, "12.5");
    lv_obj_set_style_bg_color(l, lv_color_hex(0x3399FF), LV_PART_SELECTED);
    lv_obj_set_style_text_color(l, lv_color_white(), LV_PART_SELECTED);
    lv_label_set_text_sel_start(l, 0);
    lv_label_set_text_sel_end(l, 5); // past the text: runs to its end
    lv_obj_update_layout(l);
    refresh();
    const lv_font_t* f = LV_FONT_DEFAULT;
    int x = l->coords.x1;
    for (const char* c = "12.5"; *c; c++) {
        int w = lv_font_get_glyph_width(f, (uint32_t)*c, 0);
        EXPECT_EQ(rgb(px((lv_coord_t)(x + w / 2), l->coords.y1)), 0x3399FFu) << *c;
        x += w;
    }
    lv_label_set_text_sel_start(l, 0);
    lv_label_set_text_sel_end(l, 0);
    refresh();
    int blue = 0;
    for (lv_coord_t xx = l->coords.x1; xx <= l->coords.x2; xx++)
        blue += rgb(px(xx, l->coords.y1)) == 0x3399FFu;
    EXPECT_EQ(blue, 0);
}

TEST_F(WidgetTest, LetterPositionsAfterWrappingAndPastTheEnd) {
    make_display(1024, 600, false, 0);
    lv_font_t* f18 = font_of_size(18);
    ASSERT_NE(f18, nullptr);
    EXPECT_EQ(f18->line_height, 21);
    lv_obj_t* l = lv_label_create(scr_);
    lv_obj_set_style_text_font(l, f18, 0);
    lv_obj_set_style_text_line_space(l, 5, 0);
    lv_obj_set_width(l, 794);
    std::string text;
    for (int i = 0; i < 30; i++)
        text += "word" + std::to_string(i) + " ";
    lv_label_set_text(l, text.c_str());
    lv_obj_update_layout(l);
    uint32_t n = _lv_txt_get_encoded_length(text.c_str());
    lv_point_t p;
    lv_label_get_letter_pos(l, 0, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    bool second_line = false;
    for (uint32_t i = 0; i < n; i++) {
        lv_label_get_letter_pos(l, i, &p);
        if (p.y > 0) {
            EXPECT_EQ(p.y, 26);
            EXPECT_EQ(p.x, 0); // the first letter of the second line
            second_line = true;
            break;
        }
    }
    EXPECT_TRUE(second_line);
    // Any index past the last letter gives the end, also on multi-byte text.
    lv_label_set_text(l, "ab中文µ");
    lv_obj_set_width(l, LV_SIZE_CONTENT);
    lv_obj_update_layout(l);
    lv_point_t end, past, huge;
    lv_label_get_letter_pos(l, 5, &end);
    lv_label_get_letter_pos(l, 6, &past);
    lv_label_get_letter_pos(l, (uint32_t)-1, &huge);
    EXPECT_GT(end.x, 0);
    EXPECT_EQ(past.x, end.x);
    EXPECT_EQ(past.y, end.y);
    EXPECT_EQ(huge.x, end.x);
    lv_obj_del(l);
    lv_ft_font_destroy(f18);
}

TEST_F(WidgetTest, CircularScrollMovesAtTheAnimSpeed) {
    lv_obj_t* l = lv_label_create(scr_);
    lv_label_set_long_mode(l, LV_LABEL_LONG_SCROLL_CIRCULAR);
    lv_obj_set_style_anim_speed(l, 10, 0);
    lv_obj_set_width(l, 50);
    lv_label_set_text(l, "A label far wider than its fifty pixels");
    lv_obj_update_layout(l);
    run_for(1000, 10);
    auto* lab = (lv_label_t*)l;
    EXPECT_NEAR(lab->offset.x, -10, 1);
    run_for(1000, 10);
    EXPECT_NEAR(lab->offset.x, -20, 1);
}

// A scrolling label's text lies in the label: short text where its alignment puts it, text
// wider than the label from its left edge (a centred line is not centred in an unbounded width).
TEST_F(WidgetTest, ScrollingLabelsDrawTheirTextInsideTheLabel) {
    struct Case {
        lv_label_long_mode_t mode;
        lv_text_align_t align;
        const char* text;
        lv_coord_t ink_x0, ink_x1; // where the first letters lie
    };
    const Case cases[] = {
        {LV_LABEL_LONG_SCROLL_CIRCULAR, LV_TEXT_ALIGN_CENTER, "ab", 80, 119},
        {LV_LABEL_LONG_SCROLL, LV_TEXT_ALIGN_CENTER, "ab", 80, 119},
        {LV_LABEL_LONG_SCROLL_CIRCULAR, LV_TEXT_ALIGN_RIGHT, "ab", 170, 199},
        {LV_LABEL_LONG_SCROLL_CIRCULAR, LV_TEXT_ALIGN_CENTER, "A label far wider than its two hundred pixels", 0, 20},
        {LV_LABEL_LONG_SCROLL, LV_TEXT_ALIGN_RIGHT, "A label far wider than its two hundred pixels", 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode) + " align " + std::to_string(c.align));
        lv_obj_clean(scr_);
        lv_obj_t* l = lv_label_create(scr_);
        lv_label_set_long_mode(l, c.mode);
        lv_obj_set_style_text_align(l, c.align, 0);
        lv_obj_set_width(l, 200);
        lv_label_set_text(l, c.text);
        lv_obj_update_layout(l);
        refresh();
        EXPECT_GT(ink(c.ink_x0, l->coords.y1, c.ink_x1, l->coords.y2), 0);
        EXPECT_GT(ink(0, l->coords.y1, 199, l->coords.y2), 0);
    }
}

TEST_F(WidgetTest, WrapBreaksAtTheWidth) {
    lv_obj_t* l = lv_label_create(scr_);
    lv_obj_set_width(l, 150);
    lv_label_set_text(l, "This text is much longer than the width of the label and wraps");
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_width(l), 150);
    EXPECT_GT(lv_obj_get_height(l), 2 * LV_FONT_DEFAULT->line_height);
    EXPECT_LE(((lv_label_t*)l)->size_cache.x, 150);
}

TEST_F(WidgetTest, DotModeEndsCutTextWithDots) {
    lv_obj_t* l = lv_label_create(scr_);
    lv_label_set_long_mode(l, LV_LABEL_LONG_DOT);
    lv_obj_set_size(l, 100, LV_FONT_DEFAULT->line_height);
    lv_label_set_text(l, "A text far too long for one line of a hundred pixels");
    lv_obj_update_layout(l);
    refresh();
    // The dots end the visible line near its right edge; nothing below the one line.
    EXPECT_GT(ink(80, l->coords.y1, 99, l->coords.y2), 0);
    EXPECT_EQ(ink(0, (lv_coord_t)(l->coords.y2 + 1), 199, 99), 0);
    EXPECT_STREQ(lv_label_get_text(l), "A text far too long for one line of a hundred pixels");
}

// ---- img and line ----------------------------------------------------------------------

TEST_F(WidgetTest, PictureRepeatsOverALargerObject) {
    Picture p(10, 10, LV_IMG_CF_TRUE_COLOR, 0xFF0000FF);
    p.at(0, 0).full = 0xFFFF0000;
    lv_obj_t* img = lv_img_create(scr_);
    lv_img_set_src(img, &p.dsc);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 10);
    lv_obj_set_size(img, 30, 10);
    lv_obj_update_layout(img);
    refresh();
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(rgb(px((lv_coord_t)(img->coords.x1 + 10 * k), img->coords.y1)), 0xFF0000u) << k;
        EXPECT_EQ(rgb(px((lv_coord_t)(img->coords.x1 + 10 * k + 1), img->coords.y1)), 0x0000FFu) << k;
    }
    EXPECT_FALSE(lv_obj_has_flag(img, LV_OBJ_FLAG_CLICKABLE));
}

TEST_F(WidgetTest, SetSourceRereadsAStretchedDescriptorAndTurns) {
    Picture p(10, 10, LV_IMG_CF_TRUE_COLOR, 0xFF00FF00);
    lv_obj_t* img = lv_img_create(scr_);
    lv_obj_set_pos(img, 50, 30);
    lv_img_set_src(img, &p.dsc);
    p.px.resize(20 * 10);
    for (auto& c : p.px)
        c.full = 0xFF00FF00;
    p.dsc.header.w = 20;
    p.dsc.data = (const uint8_t*)p.px.data();
    lv_img_set_src(img, &p.dsc);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 20);
    // Padding counts to the content size.
    lv_obj_set_style_pad_right(img, 6, 0);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 26);
    lv_obj_set_style_pad_right(img, 0, 0);
    lv_img_set_angle(img, 900);
    lv_obj_update_layout(img);
    refresh();
    // 20 x 10 turned by 90 degrees about its centre (10, 5): 10 wide, 20 high.
    EXPECT_EQ(rgb(px(60, 27)), 0x00FF00u);
    EXPECT_EQ(px(52, 32).ch.alpha, 0);
}

lv_point_t g_line_pts[1002];

TEST_F(WidgetTest, LineDrawsTheCallersArrayAsItIsNow) {
    g_line_pts[0] = {0, 0};
    g_line_pts[1] = {50, 0};
    lv_obj_t* line = lv_line_create(scr_);
    lv_obj_set_pos(line, 10, 10);
    lv_obj_set_size(line, 185, 88); // a plot area of fixed size
    lv_line_set_points(line, g_line_pts, 2);
    lv_obj_set_style_line_color(line, lv_color_hex(0xFF0000), 0);
    lv_obj_set_style_line_width(line, 1, 0);
    lv_obj_update_layout(line);
    refresh();
    EXPECT_EQ(rgb(px(30, 10)), 0xFF0000u);
    g_line_pts[0] = {0, 20};
    g_line_pts[1] = {50, 20};
    lv_obj_invalidate(line);
    lv_obj_update_layout(line);
    refresh();
    EXPECT_EQ(px(30, 10).ch.alpha, 0);
    EXPECT_EQ(rgb(px(30, 30)), 0xFF0000u);
    for (int i = 0; i < 1002; i++)
        g_line_pts[i] = {(lv_coord_t)(i % 180), (lv_coord_t)(40 + (i / 180) * 8)};
    lv_line_set_points(line, g_line_pts, 1002);
    lv_obj_set_style_line_width(line, 2, 0);
    lv_obj_update_layout(line);
    refresh();
    EXPECT_GT(ink(10, 45, 190, 95), 500);
}

// ---- text area ---------------------------------------------------------------------------

TEST_F(WidgetTest, TextAreaShowsAShortTextFromItsFirstLine) {
    lv_obj_t* ta = lv_textarea_create(scr_);
    lv_obj_set_size(ta, 150, 60);
    lv_obj_set_style_bg_opa(ta, 0, 0);
    lv_obj_set_style_border_width(ta, 0, 0);
    lv_obj_set_scrollbar_mode(ta, LV_SCROLLBAR_MODE_OFF);
    std::string lng;
    for (int i = 0; i < 40; i++)
        lng += "line " + std::to_string(i) + "\n";
    lv_textarea_set_text(ta, lng.c_str());
    lv_obj_update_layout(ta);
    EXPECT_GT(lv_obj_get_scroll_y(ta), 0); // the cursor at the end was scrolled into view
    lv_textarea_set_text(ta, "short");
    lv_obj_scroll_to_y(ta, 0, LV_ANIM_OFF);
    lv_obj_update_layout(ta);
    EXPECT_EQ(lv_obj_get_scroll_y(ta), 0);
    lv_obj_t* label = lv_textarea_get_label(ta);
    EXPECT_EQ(label->coords.y1, ta->coords.y1);
    EXPECT_STREQ(lv_textarea_get_text(ta), "short");
    lv_textarea_set_text(ta, "");
    refresh();
    EXPECT_EQ(ink(0, 0, 199, 99), 0); // no frame, no cursor without focus
}

// ---- table ---------------------------------------------------------------------------------

std::vector<uint32_t> g_ids;

TEST_F(WidgetTest, TableCellsAreDrawnPartsAHandlerCanRecolour) {
    lv_obj_t* t = lv_table_create(scr_);
    lv_table_set_col_cnt(t, 2);
    lv_table_set_row_cnt(t, 3);
    for (uint16_t r = 0; r < 3; r++)
        for (uint16_t c = 0; c < 2; c++)
            lv_table_set_cell_value_fmt(t, r, c, "%u", r * 2u + c);
    lv_table_set_col_width(t, 0, 60);
    lv_table_set_col_width(t, 1, 60);
    lv_obj_set_style_pad_all(t, 2, LV_PART_ITEMS);
    lv_obj_set_pos(t, 5, 5);
    g_ids.clear();
    lv_obj_add_event_cb(
        t,
        [](lv_event_t* e) {
            lv_obj_draw_part_dsc_t* d = lv_event_get_draw_part_dsc(e);
            if (d->part != LV_PART_ITEMS)
                return;
            g_ids.push_back(d->id);
            uint32_t row = d->id / 2;
            d->rect_dsc->bg_opa = LV_OPA_COVER;
            d->rect_dsc->bg_color = lv_color_hex(row % 2 ? 0x282D37 : 0x3C414B);
            d->rect_dsc->outline_color = lv_color_white();
            d->rect_dsc->outline_width = 1;
            d->rect_dsc->outline_opa = LV_OPA_COVER;
            if (row == 1)
                d->rect_dsc->bg_color = lv_color_hex(0x3399FF);
            d->label_dsc->align = LV_TEXT_ALIGN_LEFT;
            if (d->id == 0)
                d->label_dsc->color = lv_color_hex(0xFF0000);
        },
        LV_EVENT_DRAW_PART_BEGIN, nullptr);
    lv_obj_update_layout(t);
    refresh();
    std::vector<uint32_t> first(g_ids.begin(), g_ids.begin() + std::min<size_t>(6, g_ids.size()));
    EXPECT_EQ(first, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    auto* tb = (lv_table_t*)t;
    lv_coord_t y_row1 = (lv_coord_t)(t->coords.y1 + tb->row_h[0]);
    lv_coord_t y_row2 = (lv_coord_t)(y_row1 + tb->row_h[1]);
    EXPECT_EQ(rgb(px(60, (lv_coord_t)(t->coords.y1 + 1))), 0x3C414Bu);
    EXPECT_EQ(rgb(px(60, (lv_coord_t)(y_row1 + 1))), 0x3399FFu);
    EXPECT_EQ(rgb(px(60, (lv_coord_t)(y_row2 + 1))), 0x3C414Bu);
    EXPECT_EQ(rgb(px(60, (lv_coord_t)(y_row1 - 1))), 0xFFFFFFu); // the outline of the next row
    // The text colour set by the handler: cell 0 holds "0" in red.
    int red = 0;
    for (lv_coord_t y = t->coords.y1; y < y_row1; y++)
        for (lv_coord_t x = t->coords.x1; x < t->coords.x1 + 60; x++)
            red += px(x, y).ch.red > 200 && px(x, y).ch.green < 100;
    EXPECT_GT(red, 3);
}

TEST_F(WidgetTest, TablePressSelectsTheCellBeforeValueChanged) {
    lv_obj_t* t = lv_table_create(scr_);
    lv_table_set_col_cnt(t, 2);
    lv_table_set_row_cnt(t, 3);
    lv_table_set_col_width(t, 0, 60);
    lv_table_set_col_width(t, 1, 60);
    lv_obj_update_layout(t);
    static uint16_t seen_r, seen_c;
    static int changes;
    changes = 0;
    lv_obj_add_event_cb(
        t,
        [](lv_event_t* e) {
            lv_table_get_selected_cell(lv_event_get_target(e), &seen_r, &seen_c);
            changes++;
        },
        LV_EVENT_VALUE_CHANGED, nullptr);
    uint16_t r, c;
    lv_table_get_selected_cell(t, &r, &c);
    EXPECT_EQ(r, LV_TABLE_CELL_NONE);
    auto* tb = (lv_table_t*)t;
    tap((lv_coord_t)(t->coords.x1 + 90), (lv_coord_t)(t->coords.y1 + tb->row_h[0] + 3));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen_r, 1);
    EXPECT_EQ(seen_c, 1);
}

TEST_F(WidgetTest, TableGrowsAndCropsText) {
    lv_obj_t* t = lv_table_create(scr_);
    lv_table_set_row_cnt(t, 3);
    lv_table_set_col_cnt(t, 1);
    lv_table_set_cell_value(t, 5, 0, "x");
    EXPECT_EQ(lv_table_get_row_cnt(t), 6);
    EXPECT_STREQ(lv_table_get_cell_value(t, 9, 9), "");
    EXPECT_STREQ(lv_table_get_cell_value(t, 5, 0), "x");
    lv_table_set_col_width(t, 0, 40);
    lv_table_set_cell_value(t, 0, 0, "a rather long text that wraps");
    auto* tb = (lv_table_t*)t;
    lv_coord_t wrapped = tb->row_h[0];
    lv_table_add_cell_ctrl(t, 0, 0, LV_TABLE_CELL_CTRL_TEXT_CROP);
    EXPECT_TRUE(lv_table_has_cell_ctrl(t, 0, 0, LV_TABLE_CELL_CTRL_TEXT_CROP));
    EXPECT_LT(tb->row_h[0], wrapped);
    EXPECT_EQ(tb->row_h[0], tb->row_h[5]); // one line, like a short cell
    EXPECT_STREQ(lv_table_get_cell_value(t, 0, 0), "a rather long text that wraps");
}

// ---- roller ---------------------------------------------------------------------------------

TEST_F(WidgetTest, InfiniteRollerWrapsPastTheLastOption) {
    std::string hours = "00";
    for (int h = 1; h < 24; h++)
        hours += "\n" + std::to_string(h);
    lv_obj_t* r = lv_roller_create(scr_);
    lv_roller_set_options(r, hours.c_str(), LV_ROLLER_MODE_INFINITE);
    lv_roller_set_visible_row_count(r, 3);
    EXPECT_EQ(lv_roller_get_option_cnt(r), 24);
    lv_roller_set_selected(r, 23, LV_ANIM_OFF);
    EXPECT_EQ(lv_roller_get_selected(r), 23);
    auto* rl = (lv_roller_t*)r;
    lv_obj_update_layout(r);
    lv_coord_t mid = (lv_coord_t)(r->coords.y1 + lv_obj_get_height(r) / 2);
    lv_coord_t rh = (lv_coord_t)(LV_FONT_DEFAULT->line_height + lv_obj_get_style_text_line_space(r, 0));
    // Shown at once: the selected row's text is centred.
    EXPECT_NEAR(rl->label->coords.y1 + rl->sel_opt_id * rh + LV_FONT_DEFAULT->line_height / 2, mid, 1);
    static int changes;
    changes = 0;
    lv_obj_add_event_cb(
        r, [](lv_event_t*) { changes++; }, LV_EVENT_VALUE_CHANGED, nullptr);
    uint32_t key = LV_KEY_DOWN;
    lv_event_send(r, LV_EVENT_KEY, &key);
    run_for(500);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lv_roller_get_selected(r), 0);
    char buf[8];
    lv_roller_get_selected_str(r, buf, sizeof buf);
    EXPECT_STREQ(buf, "00");
    char small[2];
    lv_roller_get_selected_str(r, small, sizeof small);
    EXPECT_STREQ(small, "0");
    lv_obj_update_layout(r);
    EXPECT_NEAR(rl->label->coords.y1 + rl->sel_opt_id * rh + LV_FONT_DEFAULT->line_height / 2, mid, 1);
}

TEST_F(WidgetTest, RollerDragSnapsToARowOnRelease) {
    lv_obj_t* r = lv_roller_create(scr_);
    lv_roller_set_options(r, "a\nb\nc\nd\ne", LV_ROLLER_MODE_NORMAL);
    lv_roller_set_visible_row_count(r, 3);
    lv_obj_update_layout(r);
    static int changes;
    changes = 0;
    lv_obj_add_event_cb(
        r, [](lv_event_t*) { changes++; }, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_coord_t rh = (lv_coord_t)(LV_FONT_DEFAULT->line_height + lv_obj_get_style_text_line_space(r, 0));
    lv_coord_t x = (lv_coord_t)(r->coords.x1 + 5), y0 = (lv_coord_t)(r->coords.y1 + lv_obj_get_height(r) / 2);
    // Up by about 1.4 rows: the next but one row is nearer than the next but two.
    pointer_read(x, y0, true);
    for (int k = 1; k <= 7; k++)
        pointer_read(x, (lv_coord_t)(y0 - rh * 14 * k / 70), true);
    pointer_read(x, (lv_coord_t)(y0 - rh * 14 / 10), false);
    run_for(500);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lv_roller_get_selected(r), 1);
}

// ---- button matrix --------------------------------------------------------------------------

// A matrix narrower than the gaps between its buttons gives them no width, each at its gap
// step from the left, rather than areas wrapped far off the object.
TEST_F(WidgetTest, ButtonMatrixNarrowerThanItsGaps) {
    static const char* map[] = {"A", "B", "\n", "C", "D", "E", ""};
    lv_obj_t* m = lv_btnmatrix_create(scr_);
    lv_obj_set_style_pad_all(m, 0, 0);
    lv_obj_set_style_pad_column(m, 30, 0);
    lv_obj_set_size(m, 20, 60);
    lv_btnmatrix_set_map(m, map);
    lv_obj_update_layout(m);
    lv_area_t c;
    lv_obj_get_content_coords(m, &c);
    for (int b = 0; b < 5; b++) {
        const lv_area_t& a = ((lv_btnmatrix_t*)m)->button_areas[b];
        const int k = b < 2 ? b : b - 2;  // place in its row
        EXPECT_EQ(a.x1, c.x1 + k * 30) << b;
        EXPECT_EQ(a.x2, a.x1 - 1) << b;
    }
}

// ---- calendar -------------------------------------------------------------------------------

TEST_F(WidgetTest, CalendarMonthLayoutAndToday) {
    lv_obj_t* cal = lv_calendar_create(scr_);
    lv_calendar_set_today_date(cal, 2024, 2, 7);
    lv_calendar_set_showed_date(cal, 2024, 2);
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(cal, 0), "Su");
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(cal, 6), "Sa");
    for (uint16_t b = 7; b <= 10; b++) {
        EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(cal, b, LV_BTNMATRIX_CTRL_DISABLED)) << b;
        EXPECT_EQ(std::string(lv_btnmatrix_get_btn_text(cal, b)), std::to_string(28 + b - 7));
    }
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(cal, 11), "1");
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(cal, 11, LV_BTNMATRIX_CTRL_DISABLED));
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(cal, 17, LV_BTNMATRIX_CTRL_CUSTOM_1));
    lv_calendar_set_today_date(cal, 2024, 3, 2);
    for (uint16_t b = 0; b < 49; b++)
        EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(cal, b, LV_BTNMATRIX_CTRL_CUSTOM_1)) << b;
    lv_calendar_date_t hl[] = {{2024, 2, 14}};
    lv_calendar_set_highlighted_dates(cal, hl, 1);
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(cal, 24, LV_BTNMATRIX_CTRL_CUSTOM_2));
}

lv_point_t centre_of_btn(lv_obj_t* cal, uint16_t id) {
    const lv_area_t& a = ((lv_btnmatrix_t*)cal)->button_areas[id];
    return {(lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2)};
}

TEST_F(WidgetTest, CalendarTapsGiveThePressedDate) {
    make_display(400, 400, false, 0);
    lv_obj_t* cal = lv_calendar_create(scr_);
    lv_obj_set_size(cal, 350, 350);
    static int changes;
    changes = 0;
    lv_obj_add_event_cb(
        cal, [](lv_event_t*) { changes++; }, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_update_layout(cal);
    refresh();
    lv_calendar_date_t d;
    for (uint16_t b : {8, 3}) { // a disabled day of the month before, a weekday name
        lv_point_t p = centre_of_btn(cal, b);
        tap(p.x, p.y);
        EXPECT_EQ(changes, 0) << b;
        EXPECT_EQ(lv_calendar_get_pressed_date(cal, &d), LV_RES_INV) << b;
    }
    lv_calendar_set_today_date(cal, 2024, 2, 7);
    lv_calendar_set_showed_date(cal, 2024, 2);
    refresh();
    lv_point_t p = centre_of_btn(cal, 17);
    tap(p.x, p.y);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(lv_calendar_get_pressed_date(cal, &d), LV_RES_OK);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 7);
}

TEST_F(WidgetTest, CalendarButtonsAreDrawnParts) {
    make_display(400, 400, false, 0);
    lv_obj_t* cal = lv_calendar_create(scr_);
    lv_obj_set_size(cal, 350, 350);
    lv_calendar_set_showed_date(cal, 2024, 2);
    g_ids.clear();
    lv_obj_add_event_cb(
        cal,
        [](lv_event_t* e) {
            lv_obj_draw_part_dsc_t* d = lv_event_get_draw_part_dsc(e);
            if (d->part != LV_PART_ITEMS)
                return;
            g_ids.push_back(d->id);
            if (d->id == 17) {
                d->rect_dsc->bg_color = lv_color_hex(0x3A9AFC);
                d->rect_dsc->bg_opa = LV_OPA_COVER;
            }
        },
        LV_EVENT_DRAW_PART_BEGIN, nullptr);
    lv_obj_update_layout(cal);
    refresh();
    ASSERT_GE(g_ids.size(), 49u);
    for (uint32_t i = 0; i < 49; i++)
        EXPECT_EQ(g_ids[i], i);
    const lv_area_t& a = ((lv_btnmatrix_t*)cal)->button_areas[17];
    EXPECT_EQ(rgb(px((lv_coord_t)(a.x1 + 2), (lv_coord_t)(a.y1 + 2))), 0x3A9AFCu);
}

// ---- arc and colour wheel ----------------------------------------------------------------

TEST_F(WidgetTest, ArcIndicatorFromTheTopClockwise) {
    lv_obj_t* arc = lv_arc_create(scr_);
    lv_obj_set_size(arc, 80, 80);
    lv_obj_set_pos(arc, 10, 10);
    lv_obj_set_style_arc_width(arc, 10, 0);
    lv_obj_set_style_arc_color(arc, lv_color_hex(0x808080), 0);
    lv_obj_set_style_arc_width(arc, 10, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, lv_color_hex(0x0000FF), LV_PART_INDICATOR);
    lv_arc_set_rotation(arc, 270);
    lv_arc_set_bg_angles(arc, 0, 360);
    lv_arc_set_value(arc, 25);
    lv_obj_update_layout(arc);
    refresh();
    // Centre (50, 50), ring 30..40 from it.
    EXPECT_EQ(rgb(px(50 + 24, 50 - 24)), 0x0000FFu); // top right: on the indicator
    EXPECT_EQ(rgb(px(50 - 24, 50 + 24)), 0x808080u); // bottom left: background only
    EXPECT_EQ(rgb(px(50 - 24, 50 - 24)), 0x808080u); // top left: before the start
}

TEST_F(WidgetTest, ArcKnobRemovedAndPressesPassedToTheParent) {
    themed_ = true;
    make_display(200, 100, false, 0);
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_set_size(parent, 200, 100);
    lv_obj_set_style_pad_all(parent, 0, 0);
    lv_obj_t* arc = lv_arc_create(parent);
    lv_obj_set_size(arc, 80, 80);
    lv_obj_set_pos(arc, 10, 10);
    lv_arc_set_value(arc, 0); // knob at the start angle 135: bottom left
    lv_obj_update_layout(arc);
    refresh();
    lv_area_t knob_probe = {12, 70, 30, 88};
    auto primary_px = [&]() {
        int n = 0;
        for (lv_coord_t y = knob_probe.y1; y <= knob_probe.y2; y++)
            for (lv_coord_t x = knob_probe.x1; x <= knob_probe.x2; x++)
                n += rgb(px(x, y)) == (lv_palette_main(LV_PALETTE_BLUE).full & 0xFFFFFF);
        return n;
    };
    EXPECT_GT(primary_px(), 0);
    lv_obj_remove_style(arc, nullptr, LV_PART_KNOB);
    lv_obj_invalidate(arc);
    refresh();
    EXPECT_EQ(primary_px(), 0);

    static int parent_presses;
    parent_presses = 0;
    lv_obj_add_event_cb(
        parent, [](lv_event_t*) { parent_presses++; }, LV_EVENT_PRESSED, nullptr);
    lv_obj_clear_flag(arc, LV_OBJ_FLAG_CLICKABLE);
    tap(50, 15);
    EXPECT_EQ(parent_presses, 1);
    EXPECT_EQ(lv_arc_get_value(arc), 0);
}

TEST_F(WidgetTest, ColourWheelDragToRedAndFixedMode) {
    lv_obj_t* cw = lv_colorwheel_create(scr_, true);
    lv_obj_set_size(cw, 90, 90);
    lv_obj_set_pos(cw, 5, 5);
    lv_obj_set_style_arc_width(cw, 20, 0);
    lv_colorwheel_set_mode_fixed(cw, true);
    lv_colorwheel_set_hsv(cw, {120, 100, 100});
    lv_obj_update_layout(cw);
    static int changes;
    changes = 0;
    lv_obj_add_event_cb(
        cw, [](lv_event_t*) { changes++; }, LV_EVENT_VALUE_CHANGED, nullptr);
    // Centre (50, 50), ring from 25 to 45: hue 0 lies to the right.
    pointer_read(50, 15, true);
    pointer_read(80, 30, true);
    pointer_read(85, 50, true);
    pointer_read(85, 50, false);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(lv_colorwheel_get_rgb(cw).full & 0xFFFFFF, 0xFF0000u);
    pointer_read(50, 50, true);
    for (int i = 0; i < 60; i++) {
        lv_tick_inc(10);
        pointer_read(50, 50, true);
    }
    pointer_read(50, 50, false);
    EXPECT_EQ(lv_colorwheel_get_color_mode(cw), LV_COLORWHEEL_MODE_HUE);
    lv_colorwheel_set_mode_fixed(cw, false);
    pointer_read(50, 50, true);
    for (int i = 0; i < 60; i++) {
        lv_tick_inc(10);
        pointer_read(50, 50, true);
    }
    pointer_read(50, 50, false);
    EXPECT_EQ(lv_colorwheel_get_color_mode(cw), LV_COLORWHEEL_MODE_SATURATION);
}

// ---- bar and dropdown -----------------------------------------------------------------------

TEST_F(WidgetTest, BarAnimatesToTheValueOverItsAnimTime) {
    lv_obj_t* bar = lv_bar_create(scr_);
    lv_obj_set_size(bar, 100, 10);
    lv_bar_set_range(bar, 0, 100);
    lv_bar_set_mode(bar, LV_BAR_MODE_RANGE);
    lv_obj_set_style_anim_time(bar, 200, 0);
    static int part_ends;
    part_ends = 0;
    lv_obj_add_event_cb(
        bar, [](lv_event_t*) { part_ends++; }, LV_EVENT_DRAW_PART_END, nullptr);
    lv_obj_update_layout(bar);
    lv_bar_set_value(bar, 40, LV_ANIM_ON);
    EXPECT_EQ(lv_bar_get_value(bar), 40);
    run_for(100, 10);
    lv_area_t a;
    lv_bar_get_indic_area(bar, &a);
    EXPECT_GT(lv_area_get_width(&a), 5);
    EXPECT_LT(lv_area_get_width(&a), 40);
    run_for(110, 10);
    lv_bar_get_indic_area(bar, &a);
    EXPECT_EQ(lv_area_get_width(&a), 40);
    lv_bar_set_value(bar, 70, LV_ANIM_OFF);
    lv_bar_get_indic_area(bar, &a);
    EXPECT_EQ(lv_area_get_width(&a), 70);
    lv_bar_set_start_value(bar, 20, LV_ANIM_OFF);
    lv_bar_get_indic_area(bar, &a);
    EXPECT_EQ(a.x1, bar->coords.x1 + 20);
    refresh();
    EXPECT_GT(part_ends, 0);
}

TEST_F(WidgetTest, DropdownOptionsListAndChoice) {
    lv_obj_t* dd = lv_dropdown_create(scr_);
    lv_obj_set_width(dd, 100);
    lv_dropdown_clear_options(dd);
    EXPECT_EQ(lv_dropdown_get_option_cnt(dd), 0);
    lv_dropdown_add_option(dd, "first", LV_DROPDOWN_POS_LAST);
    lv_dropdown_add_option(dd, "third", LV_DROPDOWN_POS_LAST);
    lv_dropdown_add_option(dd, "second", 1);
    EXPECT_STREQ(lv_dropdown_get_options(dd), "first\nsecond\nthird");
    EXPECT_EQ(lv_dropdown_get_list(dd), nullptr);
    static bool list_in_clicked;
    list_in_clicked = false;
    lv_obj_add_event_cb(
        dd, [](lv_event_t* e) { list_in_clicked = lv_dropdown_get_list(lv_event_get_target(e)) != nullptr; },
        LV_EVENT_CLICKED, nullptr);
    static int changes;
    changes = 0;
    lv_obj_add_event_cb(
        dd, [](lv_event_t*) { changes++; }, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_update_layout(dd);
    tap((lv_coord_t)(dd->coords.x1 + 10), (lv_coord_t)(dd->coords.y1 + 5));
    EXPECT_TRUE(list_in_clicked);
    lv_obj_t* list = lv_dropdown_get_list(dd);
    ASSERT_NE(list, nullptr);
    lv_obj_update_layout(list);
    lv_obj_t* label = ((lv_dropdown_list_t*)list)->label;
    lv_coord_t rh = (lv_coord_t)(LV_FONT_DEFAULT->line_height + lv_obj_get_style_text_line_space(list, 0));
    tap((lv_coord_t)(label->coords.x1 + 5), (lv_coord_t)(label->coords.y1 + rh + rh / 2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lv_dropdown_get_selected(dd), 1);
    EXPECT_EQ(lv_dropdown_get_list(dd), nullptr);
    char buf[4];
    lv_dropdown_get_selected_str(dd, buf, sizeof buf);
    EXPECT_STREQ(buf, "sec");
    // A press outside closes an open list without a choice.
    tap((lv_coord_t)(dd->coords.x1 + 10), (lv_coord_t)(dd->coords.y1 + 5));
    ASSERT_NE(lv_dropdown_get_list(dd), nullptr);
    tap(190, 95);
    EXPECT_EQ(lv_dropdown_get_list(dd), nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetTest, DeletingAnOpenDropdownTakesItsListAlong) {
    lv_obj_t* dd = lv_dropdown_create(scr_);
    lv_dropdown_open(dd);
    lv_obj_t* list = lv_dropdown_get_list(dd);
    ASSERT_NE(list, nullptr);
    lv_obj_del(dd);
    EXPECT_FALSE(lv_obj_is_valid(list));
    EXPECT_FALSE(lv_obj_has_flag(lv_layer_top(), LV_OBJ_FLAG_CLICKABLE));
    tap(10, 10); // the top layer no longer takes presses
}

TEST_F(WidgetTest, WidgetsTakingKeyFocusJoinTheDefaultGroup) {
    lv_group_t* g = lv_group_create();
    lv_group_set_default(g);
    struct Row {
        const char* name;
        lv_obj_t* obj;
        bool in_group;
    };
    Row rows[] = {{"label", lv_label_create(scr_), false},
                  {"img", lv_img_create(scr_), false},
                  {"line", lv_line_create(scr_), false},
                  {"bar", lv_bar_create(scr_), false},
                  {"arc", lv_arc_create(scr_), true},
                  {"table", lv_table_create(scr_), true},
                  {"roller", lv_roller_create(scr_), true},
                  {"dropdown", lv_dropdown_create(scr_), true},
                  {"textarea", lv_textarea_create(scr_), true},
                  {"btnmatrix", lv_btnmatrix_create(scr_), true},
                  {"colorwheel", lv_colorwheel_create(scr_, false), true}};
    for (const Row& r : rows)
        EXPECT_EQ(lv_obj_get_group(r.obj) == g, r.in_group) << r.name;
    lv_group_set_default(nullptr);
}

} // namespace
} // namespace osc::test
