// The paged list and the paged table over recording providers.
#include <cstring>
#include <string>
#include <vector>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_page_index_edit.h"
#include "widgets/kel_page_list.h"
#include "widgets/kel_page_table.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_table.h"
#include "widgets/kel_table_title.h"
#include "widgets/kel_table_slider.h"
#include "toolkit/lv_layout_check.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

const char* const kPageTitles[] = {"Time", "Data", "Status"};
const uint16_t kPageWidths[] = {100, 100, 200};

std::string page_label_text(kel_label* l) { return lv_label_get_text(l->obj); }

TEST_F(ValueWidgetTest, PagesFollowTheRowTotalAndThePageSize) {
    auto* p = new kel_page_list(gScreen());
    EXPECT_EQ(p->total_text, "Total: ");
    EventCounter ev;
    ev.watch(p);
    p->set_row_total(0);
    EXPECT_EQ(p->page_count, 1u);
    EXPECT_EQ(p->rows_on_page, 0u);
    EXPECT_STREQ(p->jump_box->get_text(), "1");
    EXPECT_EQ(page_label_text(p->page_count_label), "/1");
    EXPECT_EQ(page_label_text(p->total_label), "Total: 0");
    p->next_page();
    p->last_page();
    p->prev_page();
    p->first_page();
    EXPECT_EQ(ev.value_changed, 0) << "nowhere to go";

    struct Sizes {
        int item;
        uint32_t pages, last_rows;
    };
    p->set_row_total(25);
    for (const Sizes& s : {Sizes{1, 3, 5}, Sizes{0, 5, 5}}) {
        p->page_size_button->set_selected(s.item);
        p->apply_page_size();
        p->last_page();
        EXPECT_EQ(p->page_count, s.pages);
        EXPECT_EQ(p->rows_on_page, s.last_rows);
    }
    p->set_row_total(35); // 7 pages of 5
    p->last_page();
    ASSERT_EQ(p->current_page, 7u);
    p->page_size_button->set_selected(1); // 10 rows: 4 pages
    p->apply_page_size();
    EXPECT_EQ(p->current_page, 4u);
    p->set_row_total(30);
    p->page_size_button->set_selected(1);
    p->apply_page_size();
    EXPECT_EQ(p->page_count, 3u);
    EXPECT_EQ(p->current_page, 3u) << "page 4 of a list now 3 pages long";
    EXPECT_EQ(page_label_text(p->page_count_label), "/3");

    // A language list longer than the size table: the last size is used.
    EXPECT_EQ(rows_per_page_of(20), 500u);
    EXPECT_EQ(rows_per_page_of(6), 500u);
    EXPECT_EQ(rows_per_page_of(-1), 5u);
}

TEST_F(ValueWidgetTest, JumpEntriesOutsideThePagesAreRefusedButReported) {
    auto* p = new kel_page_list(gScreen());
    p->set_row_total(25);
    p->page_size_button->set_selected(1);
    p->apply_page_size(); // 3 pages
    EventCounter ev;
    ev.watch(p);
    for (const char* typed : {"0", "x", "4"}) {
        std::strcpy(p->jump_box->out_buf, typed);
        p->jump_box->set_text(typed);
        lv_event_send(p->jump_box->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
        EXPECT_EQ(p->current_page, 1u) << typed;
        EXPECT_STREQ(p->jump_box->get_text(), "1") << "the box shows the page again";
    }
    EXPECT_EQ(ev.value_changed, 3);
    std::strcpy(p->jump_box->out_buf, "3");
    lv_event_send(p->jump_box->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(p->current_page, 3u);
    EXPECT_EQ(p->rows_on_page, 5u);
}

TEST_F(ValueWidgetTest, EachPagedListKeepsItsOwnJumpLimits) {
    auto* a = new kel_page_list(gScreen());
    auto* b = new kel_page_list(gScreen());
    a->set_row_total(15); // 3 pages of 5
    b->set_row_total(50); // 10 pages
    a->load_texts();
    b->load_texts();
    a->load_texts();
    EXPECT_STREQ(a->jump_box->max_buf, "3");
    EXPECT_STREQ(b->jump_box->max_buf, "10");
    EXPECT_STREQ(a->jump_box->title_text, "Go to page");
}

// In a narrow pane (three panes docked beside the main window) the tool bar wraps in two
// rows: it grows to hold both rows whole, whichever control starts the second, so no page key
// is cut at the bar's edges.
TEST_F(ValueWidgetTest, AWrappedToolBarHoldsEveryPageKeyWhole) {
    for (int16_t w : {int16_t(900), int16_t(327), int16_t(200)}) {
        auto* p = new kel_page_list(gScreen());
        p->set_pos(0, 0);
        p->set_size(w, 300);
        lv_obj_update_layout(lv_scr_act());
        lv_area_t bar;
        lv_obj_get_coords(p->bar->obj, &bar);
        for (kel_btn* b : {p->first_button, p->prev_button, p->next_button, p->last_button}) {
            lv_area_t a;
            lv_obj_get_coords(b->obj, &a);
            EXPECT_GE(a.y1, bar.y1) << "width " << w;
            EXPECT_LE(a.y2, bar.y2) << "width " << w;
        }
        p->close();
        obj_destroy_release();
    }
}

TEST_F(ValueWidgetTest, FitTextCutsBetweenCharacters) {
    const std::string ascii = "Frame 0x3F";
    const int w = get_text_pixel_width(ascii.c_str(), 12);
    ASSERT_GT(w, 0);
    EXPECT_EQ(fit_text(ascii, w + get_text_pixel_width("...", 12)), ascii) << "fits whole";
    const std::string cut = fit_text(ascii, w - 1);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    const std::string wide = "\xC2\xB5\xC2\xB5\xC2\xB5\xC2\xB5\xC2\xB5\xC2\xB5"; // six 2-byte letters
    for (int width = 0; width < 120; width += 3) {
        const std::string t = fit_text(wide, width);
        const size_t body = t.size() >= 3 && t.compare(t.size() - 3, 3, "...") == 0 ? t.size() - 3 : t.size();
        EXPECT_EQ(body % 2, 0u) << "cut inside a letter at " << width;
    }
}

class PageTableTest : public ValueWidgetTest {};

TEST_F(PageTableTest, RefreshAsksOnlyForTheVisibleCells) {
    auto* t = new kel_page_table(gScreen(), kPageTitles, kPageWidths, 3, 10, true);
    std::vector<int> asked_rows;
    t->set_text_provider([&](int row, uint16_t col) {
        asked_rows.push_back(row);
        return std::to_string(row) + ":" + std::to_string(col);
    });
    t->page_size_button->set_selected(5); // 200 rows per page
    t->apply_page_size();
    t->set_size(436, 500);
    EXPECT_EQ(t->column_widths[0], 100);
    EXPECT_EQ(t->column_widths[1], 100);
    EXPECT_EQ(t->column_widths[2], 200);
    ASSERT_GT(t->visible_rows, 0);
    t->set_row_total(1000000);
    asked_rows.clear();
    t->refresh_rows();
    EXPECT_EQ(asked_rows.size(), (size_t)t->visible_rows * 3);
    t->last_page();
    asked_rows.clear();
    t->refresh_rows();
    ASSERT_FALSE(asked_rows.empty());
    EXPECT_GE(asked_rows.front(), 1000000 - 200);
    EXPECT_LT(asked_rows.back(), 1000000);
    EXPECT_LE(asked_rows.size(), (size_t)t->visible_rows * 3);
}

TEST_F(PageTableTest, NackIsRedAndEmptyTextsLeaveTheCell) {
    auto* t = new kel_page_table(gScreen(), kPageTitles, kPageWidths, 3, 10, true);
    t->set_cell_provider([](int row, uint16_t col) {
        page_cell c;
        c.colour = 0x00FF00;
        c.text = col == 2 ? (row == 1 ? "Nack" : "Ack") : (col == 1 && row == 2 ? "" : std::to_string(row));
        return c;
    });
    t->page_size_button->set_selected(1);
    t->apply_page_size();
    t->set_size(436, 500);
    t->set_row_total(5);
    t->refresh_rows();
    kel_table* body = t->get_table()->get_table()->get_body();
    auto colour_of = [&](int cell) -> uint32_t {
        for (const cell_colour& c : body->text_colours)
            if (c.cell == cell)
                return c.colour;
        return 0;
    };
    EXPECT_STREQ(t->get_cell_text(1, 2), "Nack");
    EXPECT_EQ(colour_of(1 * 3 + 2), 0xFFFF0000u) << "red whatever the provider says";
    EXPECT_EQ(colour_of(0 * 3 + 2), 0xFF00FF00u);
    EXPECT_EQ(colour_of(2 * 3 + 1), 0u) << "an empty text takes no colour";
    EXPECT_STREQ(t->get_cell_text(2, 1), "");
    EXPECT_STREQ(t->get_cell_text(6, 0), "") << "past the rows of the page";

    const std::string png = render_png("page_table.png");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "' >/dev/null").c_str()), 0);
    // Some pixel of the "Nack" cell is drawn in red.
    lv_area_t a;
    lv_obj_get_coords(body->obj, &a);
    bool red = false, green = false;
    for (int y = a.y1; y < a.y1 + 5 * 40 && y < 600; y++)
        for (int x = a.x1 + 200; x < a.x1 + 400 && x < 1024; x++) {
            const uint32_t px = screen_px((lv_coord_t)x, (lv_coord_t)y);
            red |= (px >> 16) > 0xC0 && ((px >> 8) & 0xFF) < 0x60 && (px & 0xFF) < 0x60;
            green |= (px >> 16) < 0x60 && ((px >> 8) & 0xFF) > 0xC0 && (px & 0xFF) < 0x60;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
}

// A pane docked short (a list stacked under another pane) leaves room for the header and a row
// or two: the scroll bar beside them then has too little length for its two buttons. Whatever
// the height, nothing of the table or its bar reaches past the list; a bar that does not fit is
// not shown, and shows again when the pane grows.
TEST_F(PageTableTest, AShortPaneCutsNeitherTheRowsNorTheirScrollBar) {
    auto* t = new kel_page_table(gScreen(), kPageTitles, kPageWidths, 3, 10, true);
    t->set_pos(10, 10);
    t->page_size_button->set_selected(1);
    t->apply_page_size();
    t->set_row_total(40);
    kel_table_slider* bar = t->get_table()->get_scroll_bar();
    ASSERT_NE(bar, nullptr);
    for (int16_t h : {int16_t(500), int16_t(150), int16_t(117), int16_t(90), int16_t(300)}) {
        t->set_size(480, h);
        t->refresh_rows();
        lv_obj_update_layout(lv_scr_act());
        for (const auto& f : lv_layout_check(t->obj, lv_area_t{0, 0, 1023, 599}))
            EXPECT_NE(f.kind, lv_layout_fault_kind::clipped)
                << "height " << h << ": " << lv_layout_fault_line(f);
        lv_area_t list, shown;
        lv_obj_get_coords(t->obj, &list);
        if (!lv_obj_has_flag(bar->obj, LV_OBJ_FLAG_HIDDEN)) {
            lv_obj_get_coords(bar->obj, &shown);
            EXPECT_LE(shown.y2, list.y2) << "height " << h;
        }
    }
    EXPECT_FALSE(lv_obj_has_flag(bar->obj, LV_OBJ_FLAG_HIDDEN)) << "room again for the bar";
}

} // namespace
} // namespace osc::test
