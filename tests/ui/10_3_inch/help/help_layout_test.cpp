// The help page layout on a panel of the help window's size, on the display port.
#include <string>
#include <vector>

#include "ui/10_3_inch/help/help_page_layout.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_table.h"
#include "tests/widgets/window_fixture.h"

namespace osc::test {
namespace {

constexpr const char* kPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/help/edge.png";

std::shared_ptr<help_block> text(const std::string& t, uint32_t level = 0) {
    auto b = std::make_shared<help_block>();
    b->type = help_block::kText;
    b->level = level;
    b->strings = {t + std::string(help_page_layout::kTextTrailer, ' ')};
    return b;
}

std::shared_ptr<help_block> table(int rows) {
    auto b = std::make_shared<help_block>();
    b->type = help_block::kTable;
    b->rows = rows;
    b->cols = 2;
    for (int i = 0; i < rows * 2; i++)
        b->strings.push_back("cell " + std::to_string(i));
    return b;
}

std::shared_ptr<help_block> image(int newline, int offset, uint32_t align = 0) {
    auto b = std::make_shared<help_block>();
    b->type = help_block::kImage;
    b->newline = newline;
    b->offset = offset;
    b->align = align;
    b->strings = {kPicture};
    return b;
}

class HelpLayoutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        lv_obj_t* p = lv_obj_create(gScreen()->obj);
        lv_obj_set_size(p, 814, 560);
        lv_obj_set_style_pad_all(p, 0, 0);
        lv_obj_set_style_border_width(p, 0, 0);
        panel = kel_obj_sample::wrap(p);
    }
    static std::string label_text(kel_obj* o) { return lv_label_get_text(o->obj); }
    kel_obj* panel = nullptr;
};

TEST_F(HelpLayoutTest, APageShowsAsManyBlocksAsThereAreOfTheFirstBlocksLevel) {
    help_page_layout first_level_one(panel);
    first_level_one.run({text("Title", 1), text("a"), text("b"), text("c"), text("d"), text("e")});
    EXPECT_EQ(first_level_one.placed.size(), 1u);

    help_page_layout all_zero(panel);
    all_zero.run({text("Title"), table(2), text("\nb"), table(1)});
    EXPECT_EQ(all_zero.placed.size(), 4u);
    help_page_layout none(panel);
    none.run({});
    EXPECT_TRUE(none.placed.empty());
}

TEST_F(HelpLayoutTest, ATableStandsBelowTheCursorAndEndsTheLine) {
    help_page_layout l(panel);
    l.y = 40;
    l.place(*table(3), false);
    ASSERT_EQ(l.placed.size(), 1u);
    EXPECT_EQ(l.placed[0]->get_x(), 40);
    EXPECT_EQ(l.placed[0]->get_y(), 63);
    EXPECT_EQ(lv_table_get_cell_value(static_cast<kel_table*>(l.placed[0])->get_table(), 2, 1), std::string("cell 5"));
    EXPECT_EQ(l.y, 140);
    EXPECT_TRUE(l.block_end);
    l.place(*text("after the table"), false);
    EXPECT_EQ(l.placed[1]->get_x(), 0);
    EXPECT_EQ(l.placed[1]->get_y(), 117);
    EXPECT_EQ(label_text(l.placed[1]), "after the table");
}

TEST_F(HelpLayoutTest, APictureOnALineOfItsOwnStandsAtItsOffset) {
    help_page_layout l(panel);
    l.x = 300;
    l.y = 100;
    l.place(*image(1, 60), false);
    ASSERT_EQ(l.images.size(), 1u);
    EXPECT_EQ(l.images[0]->get_x(), 60);
    EXPECT_EQ(l.images[0]->get_y(), 123);
    EXPECT_EQ(l.y, l.images[0]->get_y2());
    EXPECT_EQ(l.x, 0);
    EXPECT_TRUE(l.block_end);
    l.place(*text("\nnext"), false);
    EXPECT_EQ(l.placed[1]->get_x(), 0) << "a new paragraph";
    EXPECT_EQ(l.placed[1]->get_y(), l.images[0]->get_y2() - 23);
}

TEST_F(HelpLayoutTest, InlinePicturesFollowTheCursor) {
    help_page_layout l(panel);
    l.x = 100;
    l.y = 50;
    l.place(*image(0, 0), false);
    EXPECT_EQ(l.images[0]->get_x(), 100);
    EXPECT_EQ(l.images[0]->get_y(), 50);
    EXPECT_EQ(l.x, l.images[0]->get_x2());
    EXPECT_EQ(l.y, 50 - 26);
    l.place(*image(0, 15), false);
    EXPECT_EQ(l.images[1]->get_x(), l.images[0]->get_x2() + 15) << "beside the previous one";
    EXPECT_EQ(l.images[1]->get_y(), 50);
    l.second_line = true;
    l.place(*image(0, 0, 1), false);
    EXPECT_EQ(l.images[2]->get_x(), l.images[1]->get_x2() - 20);
    EXPECT_EQ(l.images[2]->get_y(), 50 - 26 + 18);
    EXPECT_EQ(l.image_count, 3u);
}

TEST_F(HelpLayoutTest, AnInlineTextWithLittleRoomLeftTakesTheFullWidth) {
    help_page_layout l(panel);
    l.place(*text("First"), true);
    EXPECT_NE(l.x, 0);
    l.x = 700;
    l.y = 30;
    l.place(*text("continued on a line of its own"), false);
    EXPECT_EQ(l.placed[1]->get_x(), 0);
    EXPECT_EQ(l.placed[1]->get_y(), 30);
    EXPECT_EQ(l.placed[1]->get_width(), 814 - 20);
    EXPECT_TRUE(l.block_end) << "the next text is a new paragraph";

    help_page_layout room(panel);
    room.place(*text("First"), true);
    room.x = 200;
    room.place(*text("beside"), false);
    EXPECT_EQ(room.placed[1]->get_x(), 200) << "(814 - 20 - 200) / 18 = 33 characters of room";
    EXPECT_EQ(room.placed[1]->get_width(), 814 - 200 - 20);
    EXPECT_FALSE(room.block_end);
}

TEST_F(HelpLayoutTest, AMarkAfterTheLastDoubleSpaceBreaksTheLineAfterTheText) {
    help_page_layout l(panel);
    l.place(*text("Start"), true);
    l.x = 200;
    l.place(*text("two  spaces then a mark #"), false);
    EXPECT_EQ(label_text(l.placed[1]), "two  spaces then a mark") << "two bytes fewer";
    EXPECT_TRUE(l.line_break);
    const int32_t y_before = l.y;
    l.place(*text("next"), false);
    EXPECT_EQ(l.placed[2]->get_x(), 0);
    EXPECT_EQ(l.placed[2]->get_y(), y_before + 21);
    EXPECT_EQ(l.placed[2]->get_width(), 814 - 20);
    EXPECT_TRUE(l.line_break) << "a text without mark or double space keeps it";
    EXPECT_TRUE(l.block_end) << "a full-width text ends the line";
    const int32_t y_next = l.y;
    l.place(*text("\nmore"), false);
    EXPECT_EQ(l.placed[3]->get_y(), y_next - 23) << "a new paragraph";
    EXPECT_FALSE(l.line_break);

    help_page_layout spaces_last(panel);
    spaces_last.place(*text("Start"), true);
    spaces_last.x = 200;
    spaces_last.place(*text("a # then  two spaces"), false);
    EXPECT_FALSE(spaces_last.line_break) << "a double space after the mark";
    EXPECT_EQ(label_text(spaces_last.placed[1]), "a # then  two spaces");
}

TEST_F(HelpLayoutTest, TextsAreCutOnACharacterBoundary) {
    EXPECT_EQ(help_text_without_tail("abc", 6), "");
    EXPECT_EQ(help_text_without_tail("abcdef", 6), "");
    EXPECT_EQ(help_text_without_tail("abcdefg", 6), "a");
    // "ab" + a three-byte character across the cut + "c" + a three-byte character at the end.
    EXPECT_EQ(help_text_without_tail("ab\xe4\xb8\xad" "c\xe6\x96\x87", 6), "ab");
    EXPECT_EQ(help_text_without_tail("x\xe4\xb8\xad\xe6\x96\x87", 6), "x");
    EXPECT_EQ(help_text_without_tail("\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97", 6), "\xe4\xb8\xad");
    help_page_layout l(panel);
    auto short_text = std::make_shared<help_block>();
    short_text->strings = {"abc"};
    l.place(*short_text, true);
    ASSERT_EQ(l.placed.size(), 1u);
    EXPECT_EQ(label_text(l.placed[0]), "");
    auto wide = std::make_shared<help_block>();
    wide->strings = {"ab\xe4\xb8\xad" "c\xe6\x96\x87"};
    l.place(*wide, true);
    EXPECT_EQ(label_text(l.placed[1]), "ab");
}

// Pictures and their paths have no fixed limit.
TEST_F(HelpLayoutTest, APageTakesAnyNumberOfPicturesWithPathsOfAnyLength) {
    help_page_layout l(panel);
    auto long_path = image(1, 0);
    long_path->strings = {"/run/media/mmcblk0p7/oscillograph/picture_suc/help/" + std::string(120, 'p') + ".png"};
    for (int i = 0; i < 60; i++) {
        l.place(*image(1, 0), false);
        l.place(*long_path, false);
    }
    EXPECT_EQ(l.images.size(), 120u);
    EXPECT_EQ(l.image_count, 120u);
    EXPECT_GT(l.images[0]->get_height(), 0);
    EXPECT_EQ(l.y, l.images.back()->get_y2());
}

TEST_F(HelpLayoutTest, APlainTextMovesTheCursorToItsEnd) {
    help_page_layout l(panel);
    l.place(*text("A line of text"), true);
    auto* label = static_cast<kel_label*>(l.placed[0]);
    EXPECT_EQ(l.x, label->get_text_width());
    EXPECT_EQ(l.y, 0);
    help_page_layout two(panel);
    two.place(*text("First line\nsecond"), true);
    EXPECT_GT(two.y, 0) << "the last line's top";
    EXPECT_LT(two.x, l.x);
}

} // namespace
} // namespace osc::test
