// The layout check finds texts that do not fit and objects past the screen, and nothing else.
#include <string>

#include "toolkit/lv_layout_check.h"
#include "tests/toolkit/render_fixture.h"

namespace osc::test {
namespace {

class LayoutCheckTest : public RenderTest {
  protected:
    void SetUp() override { make_display(1024, 600, false, 0); }
};

const lv_area_t kScreen{0, 0, 1023, 599};

lv_obj_t* label(lv_obj_t* parent, const char* text, lv_label_long_mode_t mode, lv_coord_t w, lv_coord_t h) {
    lv_obj_t* l = lv_label_create(parent);
    lv_label_set_long_mode(l, mode);
    lv_obj_set_size(l, w, h);
    lv_label_set_text(l, text);
    return l;
}

// A window: what the screen holds, each with its own controls.
lv_obj_t* window(lv_obj_t* screen) {
    lv_obj_t* w = lv_obj_create(screen);
    lv_obj_remove_style_all(w);
    lv_obj_set_size(w, 600, 300);
    return w;
}

std::string kinds(const std::vector<lv_layout_fault_t>& faults) {
    std::string s;
    for (const auto& f : faults)
        s += std::string(s.empty() ? "" : " ") + lv_layout_fault_name(f.kind) + ":" + f.text;
    return s;
}

TEST_F(LayoutCheckTest, EachKindOfFaultIsFoundOnce) {
    const lv_coord_t line = LV_FONT_DEFAULT->line_height;
    struct Case {
        const char* name;
        void (*build)(lv_obj_t* scr, lv_coord_t line);
        const char* expected;
    } cases[] = {
        {"a fitting label, a content-sized wrapped label", [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "Level", LV_LABEL_LONG_CLIP, 200, line);
             lv_obj_set_y(label(scr, "a long text that wraps onto several lines", LV_LABEL_LONG_WRAP, 80,
                                LV_SIZE_CONTENT),
                          40);
         }, ""},
        {"clip mode cuts the end", [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "Frequency Counter", LV_LABEL_LONG_CLIP, 40, line);
         }, "cut:Frequency Counter"},
        {"wrap into a fixed height cuts the last lines", [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "one two three four five six", LV_LABEL_LONG_WRAP, 50, line);
         }, "cut:one two three four five six"},
        {"dot mode shortens", [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "Edit toolbar entries", LV_LABEL_LONG_DOT, 40, line);
         }, "dots:Edit toolbar entries"},
        {"a parent cuts a label that sticks out", [](lv_obj_t* scr, lv_coord_t line) {
             lv_obj_t* box = lv_obj_create(scr);
             lv_obj_remove_style_all(box);
             lv_obj_set_size(box, 100, 40);
             lv_obj_t* l = label(box, "Channel colour", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line);
             lv_obj_set_x(l, 60);
         }, "clipped:Channel colour"},
        {"a picture drawn after the label hides its start", [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "Level", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_t* pic = lv_obj_create(scr);
             lv_obj_remove_style_all(pic);
             lv_obj_set_style_bg_opa(pic, LV_OPA_COVER, 0);
             lv_obj_set_size(pic, 12, line);
         }, "covered:Level"},
        {"a button sticking out of its panel", [](lv_obj_t* scr, lv_coord_t) {
             lv_obj_t* panel = lv_obj_create(scr);
             lv_obj_remove_style_all(panel);
             lv_obj_set_size(panel, 200, 60);
             lv_obj_t* btn = lv_obj_create(panel);
             lv_obj_remove_style_all(btn);
             lv_obj_add_flag(btn, LV_OBJ_FLAG_CLICKABLE);
             lv_obj_set_pos(btn, 170, 10);
             lv_obj_set_size(btn, 60, 30);
         }, "clipped:"},
        {"a see-through mask, and a mask over the whole box, over a greyed label",
         [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "Roll from", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_t* mask = lv_obj_create(scr);
             lv_obj_remove_style_all(mask);
             lv_obj_set_style_bg_opa(mask, LV_OPA_50, 0);
             lv_obj_set_size(mask, 100, line);
             lv_obj_t* box = lv_obj_create(scr);
             lv_obj_remove_style_all(box);
             lv_obj_set_pos(box, 0, 100);
             lv_obj_set_size(box, 120, 40);
             label(box, "XY channels", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_t* cover = lv_obj_create(box);
             lv_obj_remove_style_all(cover);
             lv_obj_set_style_bg_opa(cover, LV_OPA_COVER, 0);
             lv_obj_set_size(cover, 120, 40);
         }, ""},
        {"a label laid over a field's text to show it with its unit stands in for it",
         [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "200m", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_t* over = label(scr, "200mV", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_set_style_bg_opa(over, LV_OPA_COVER, 0);
             lv_obj_t* other = label(scr, "0.00V", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_set_y(other, 60);
             lv_obj_t* hiding = label(scr, "Auto", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_set_style_bg_opa(hiding, LV_OPA_COVER, 0);
             lv_obj_set_y(hiding, 60);
         }, "covered:0.00V"},
        {"a field laid over a button's text shows it again; a field with another text, or over part of it, hides it",
         [](lv_obj_t* scr, lv_coord_t line) {
             // Each button: its own text, then an opaque field (a panel with a label) over it.
             auto button = [line](lv_obj_t* parent, lv_coord_t y, const char* text, const char* field_text,
                                  lv_coord_t field_w) {
                 lv_obj_t* btn = lv_obj_create(parent);
                 lv_obj_remove_style_all(btn);
                 lv_obj_set_pos(btn, 0, y);
                 lv_obj_set_size(btn, 150, 40);
                 lv_obj_t* own = label(btn, text, LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line);
                 lv_obj_center(own);
                 lv_obj_t* field = lv_obj_create(btn);
                 lv_obj_remove_style_all(field);
                 lv_obj_set_style_bg_opa(field, LV_OPA_COVER, 0);
                 lv_obj_set_size(field, field_w, 40);
                 lv_obj_center(lv_label_create(field));
                 lv_label_set_text(lv_obj_get_child(field, 0), field_text);
             };
             button(scr, 0, "1X", "1X", 110);
             button(scr, 50, "10X", "", 110);
             button(scr, 100, "100X", "100X", 75);
         }, "covered:10X covered:100X"},
        {"a window past the bottom of the screen, reported once", [](lv_obj_t* scr, lv_coord_t) {
             lv_obj_t* win = lv_obj_create(scr);
             lv_obj_remove_style_all(win);
             lv_obj_set_pos(win, 100, 500);
             lv_obj_set_size(win, 300, 200);
             lv_obj_t* inner = lv_obj_create(win);
             lv_obj_remove_style_all(inner);
             lv_obj_set_size(inner, 300, 200);
         }, "offscreen:"},
        {"a page scrolled wholly out of its parent is not seen", [](lv_obj_t* scr, lv_coord_t line) {
             lv_obj_t* view = lv_obj_create(scr);
             lv_obj_remove_style_all(view);
             lv_obj_set_size(view, 300, 100);
             lv_obj_t* page = lv_obj_create(view);
             lv_obj_remove_style_all(page);
             lv_obj_set_pos(page, 300, 0);
             lv_obj_set_size(page, 300, 100);
             label(page, "Frequency Counter", LV_LABEL_LONG_CLIP, 40, line);
         }, ""},
        {"a column made to scroll shows its next page in part; only what sticks out sideways is lost",
         [](lv_obj_t* scr, lv_coord_t line) {
             lv_obj_t* column = lv_obj_create(scr);
             lv_obj_remove_style_all(column);
             lv_obj_set_pos(column, 0, 500);
             lv_obj_set_size(column, 300, 95);
             lv_obj_set_scroll_dir(column, LV_DIR_VER);
             for (int i = 0; i < 2; ++i) {
                 lv_obj_t* page = lv_obj_create(column);
                 lv_obj_remove_style_all(page);
                 lv_obj_add_flag(page, LV_OBJ_FLAG_CLICKABLE);
                 lv_obj_set_pos(page, 0, static_cast<lv_coord_t>(i * 80));
                 lv_obj_set_size(page, 300, 80);
                 lv_obj_set_x(label(page, "LAN", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 2);
             }
             lv_obj_set_x(label(column, "Square wave", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 280);
         }, "clipped:Square wave"},
        {"a roller near the screen's top turns its options through its box: none counts as lost",
         [](lv_obj_t* scr, lv_coord_t) {
             lv_obj_t* r = lv_roller_create(scr);
             lv_roller_set_options(r, "00\n01\n02\n03\n04\n05\n06\n07\n08\n09\n10\n11", LV_ROLLER_MODE_INFINITE);
             lv_obj_set_pos(r, 100, 10);
             lv_obj_set_size(r, 60, 120);
             lv_roller_set_selected(r, 11, LV_ANIM_OFF);
         }, ""},
        {"a button picture narrower than its button repeats; a fitting one and a textless tiling do not",
         [](lv_obj_t* scr, lv_coord_t) {
             static Picture pic(60, 30, LV_IMG_CF_TRUE_COLOR, 0xFF404040);
             lv_obj_t* wide = lv_img_create(scr);
             lv_img_set_src(wide, &pic.dsc);
             lv_obj_set_size(wide, 110, 30);
             lv_label_set_text(lv_label_create(wide), "Edit toolbar");
             lv_obj_t* fits = lv_img_create(scr);
             lv_img_set_src(fits, &pic.dsc);
             lv_obj_set_y(fits, 50);
             lv_label_set_text(lv_label_create(fits), "OK");
             lv_obj_t* tiles = lv_img_create(scr);
             lv_img_set_src(tiles, &pic.dsc);
             lv_obj_set_pos(tiles, 0, 100);
             lv_obj_set_size(tiles, 300, 90);
         }, "repeated:Edit toolbar"},
        {"a scrolling label's box runs under its neighbour's text; labels side by side do not",
         [](lv_obj_t* scr, lv_coord_t line) {
             lv_obj_t* tile = lv_obj_create(scr);
             lv_obj_remove_style_all(tile);
             lv_obj_set_size(tile, 300, 100);
             label(tile, "Frequency Counter", LV_LABEL_LONG_SCROLL_CIRCULAR, 120, line);
             lv_obj_set_x(label(tile, "C1", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 100);
             lv_obj_set_y(label(tile, "Power", LV_LABEL_LONG_CLIP, 60, line), 60);
             lv_obj_set_pos(label(tile, "Analysis", LV_LABEL_LONG_CLIP, 80, line), 60, 60);
         }, "scrolls:Frequency Counter overlap:Frequency Counter"},
        {"a scrolling text cut right beside its neighbour's runs into it; one ending a gap away does not",
         [](lv_obj_t* scr, lv_coord_t line) {
             lv_obj_t* tile = lv_obj_create(scr);
             lv_obj_remove_style_all(tile);
             lv_obj_set_size(tile, 300, 100);
             label(tile, "Frequency Counter", LV_LABEL_LONG_SCROLL_CIRCULAR, 60, line);
             lv_obj_set_x(label(tile, "C1", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 62);
             lv_obj_t* padded = label(tile, "Power analysis", LV_LABEL_LONG_SCROLL_CIRCULAR, 60, line);
             lv_obj_set_y(padded, 40);
             lv_obj_set_style_pad_right(padded, 6, 0);
             lv_obj_set_pos(label(tile, "C2", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 62, 40);
             lv_obj_set_y(label(tile, "Vpp", LV_LABEL_LONG_SCROLL_CIRCULAR, 60, line), 70);
             lv_obj_set_pos(label(tile, "C3", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 62, 70);
         }, "scrolls:Frequency Counter scrolls:Power analysis overlap:Frequency Counter"},
        {"text on an opaque panel laid over a label is not an overlap", [](lv_obj_t* scr, lv_coord_t line) {
             label(scr, "Holdoff", LV_LABEL_LONG_CLIP, 100, line);
             lv_obj_t* panel = lv_obj_create(scr);
             lv_obj_remove_style_all(panel);
             lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
             lv_obj_set_pos(panel, 0, 200);
             lv_obj_set_size(panel, 200, 100);
             lv_obj_t* popup = lv_obj_create(scr);
             lv_obj_remove_style_all(popup);
             lv_obj_set_style_bg_opa(popup, LV_OPA_COVER, 0);
             lv_obj_set_pos(popup, 0, 200);
             lv_obj_set_size(popup, 150, 60);
             label(panel, "Source", LV_LABEL_LONG_CLIP, 100, line);
             label(popup, "CH2", LV_LABEL_LONG_CLIP, 100, line);
         }, ""},
        {"a caption running onto the face of a list beside it; a caption wholly on a button's face is its own",
         [](lv_obj_t* screen, lv_coord_t line) {
             lv_obj_t* scr = window(screen);
             // Two captioned controls side by side, the second placed too far left.
             static Picture face(100, 30, LV_IMG_CF_TRUE_COLOR, 0xFF404040);
             for (lv_coord_t x : {0, 150}) {
                 lv_obj_t* widget = lv_obj_create(scr);
                 lv_obj_remove_style_all(widget);
                 lv_obj_set_pos(widget, x, 0);
                 lv_obj_set_size(widget, 200, 30);
                 lv_obj_t* list = lv_img_create(widget);
                 lv_img_set_src(list, &face.dsc);
                 lv_obj_add_flag(list, LV_OBJ_FLAG_CLICKABLE);
                 lv_obj_set_x(list, 100);
                 label(widget, x ? "Bit order" : "Fast select", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line);
             }
             lv_obj_t* btn = lv_img_create(scr);
             lv_img_set_src(btn, &face.dsc);
             lv_obj_add_flag(btn, LV_OBJ_FLAG_CLICKABLE);
             lv_obj_set_pos(btn, 0, 100);
             lv_obj_set_pos(label(scr, "OK", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line), 10, 105);
         }, "over:Bit order"},
        {"a picture placed later in another part of the page over a caption hides it; a see-through one does not",
         [](lv_obj_t* screen, lv_coord_t line) {
             lv_obj_t* scr = window(screen);
             static Picture solid(80, 40, LV_IMG_CF_TRUE_COLOR_ALPHA, 0xFF202020);
             static Picture frame(80, 40, LV_IMG_CF_TRUE_COLOR_ALPHA, 0x00000000);
             for (int x = 0; x < 80; ++x)
                 frame.at(x, 0).full = frame.at(x, 39).full = 0xFFFFA000;
             for (lv_coord_t y : {10, 110}) {
                 lv_obj_t* row = lv_obj_create(scr);
                 lv_obj_remove_style_all(row);
                 lv_obj_set_pos(row, 200, y);
                 lv_obj_set_size(row, 200, 60);
                 label(row, y > 100 ? "Time" : "Level", LV_LABEL_LONG_CLIP, LV_SIZE_CONTENT, line);
             }
             for (lv_coord_t y : {10, 110}) {
                 lv_obj_t* pic = lv_img_create(scr);
                 lv_img_set_src(pic, y > 100 ? &frame.dsc : &solid.dsc);
                 lv_obj_set_pos(pic, 150, static_cast<lv_coord_t>(y - 5));
             }
         }, "covered:Level"},
        {"a hidden object is left alone; a text that has to scroll through its label shows in pieces",
         [](lv_obj_t* scr, lv_coord_t line) {
             lv_obj_add_flag(label(scr, "Frequency Counter", LV_LABEL_LONG_CLIP, 40, line), LV_OBJ_FLAG_HIDDEN);
             label(scr, "Frequency Counter", LV_LABEL_LONG_SCROLL_CIRCULAR, 40, line);
             lv_obj_set_y(label(scr, "Vpp", LV_LABEL_LONG_SCROLL_CIRCULAR, 60, line), 40);
         }, "scrolls:Frequency Counter"},
    };
    for (const auto& c : cases) {
        lv_obj_clean(scr_);
        c.build(scr_, line);
        lv_obj_update_layout(scr_);
        EXPECT_EQ(kinds(lv_layout_check(scr_, kScreen)), c.expected) << c.name;
    }
}

TEST_F(LayoutCheckTest, ALineNamesTheFaultItsBoxAndWhereItLies) {
    lv_obj_t* win = lv_obj_create(scr_);
    lv_obj_remove_style_all(win);
    lv_obj_set_size(win, 400, 300);
    lv_label_set_text(lv_label_create(win), "TRIGGER");
    lv_obj_t* l = label(win, "Holdoff", LV_LABEL_LONG_CLIP, 20, LV_FONT_DEFAULT->line_height);
    lv_obj_set_pos(l, 10, 50);
    lv_obj_update_layout(scr_);
    const auto faults = lv_layout_check(scr_, kScreen);
    ASSERT_EQ(faults.size(), 1u);
    const std::string line = lv_layout_fault_line(faults[0]);
    EXPECT_EQ(line.rfind("cut\t", 0), 0u) << line;
    EXPECT_NE(line.find("\t10,50,"), std::string::npos) << line;
    EXPECT_NE(line.find("\tHoldoff\tTRIGGER"), std::string::npos) << line;
}

} // namespace
} // namespace osc::test
