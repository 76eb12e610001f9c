// The layout report's requests: a page that scrolls along one axis read at its end and put
// back, and the labels something is drawn over.
#include <string>

#include "data/lvgl_interface/layout_report.h"
#include "tests/data/lvgl_interface/ui_fixture.h"

namespace osc::test {
namespace {

class LayoutReportTest : public UiTest {
protected:
    // A window holding a page 100 px high that scrolls vertically through ten rows of 40 px,
    // each a label "row <i>".
    lv_obj_t* make_page() {
        lv_obj_t* window = lv_obj_create(scr);
        lv_obj_set_pos(window, 100, 100);
        lv_obj_set_size(window, 300, 200);
        lv_obj_t* page = lv_obj_create(window);
        lv_obj_set_pos(page, 0, 0);
        lv_obj_set_size(page, 280, 100);
        lv_obj_set_style_pad_all(page, 0, LV_PART_MAIN);
        lv_obj_set_scroll_dir(page, LV_DIR_VER);
        for (int i = 0; i < 10; ++i) {
            lv_obj_t* row = lv_label_create(page);
            lv_label_set_text(row, ("row " + std::to_string(i)).c_str());
            lv_obj_set_pos(row, 0, static_cast<lv_coord_t>(40 * i));
        }
        lv_obj_update_layout(scr);
        return page;
    }
    // Whether the report lists a shown label reading text.
    static bool lists(const std::string& report, const std::string& text) {
        for (std::size_t at = report.find("label\t"); at != std::string::npos; at = report.find("\nlabel\t", at + 1)) {
            const std::size_t end = report.find('\n', at + 1);
            const std::string line = report.substr(at, end - at);
            if (line.size() > text.size() && line.compare(line.size() - text.size() - 1, std::string::npos, "\t" + text) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(LayoutReportTest, APageIsReadAtItsEndAndPutBack) {
    lv_obj_t* page = make_page();
    const std::string before = layout_report_answer("");
    EXPECT_TRUE(lists(before, "row 0"));
    EXPECT_FALSE(lists(before, "row 9"));

    const std::string end = layout_report_answer("scroll end");
    EXPECT_NE(end.find("scrolled\t1\n"), std::string::npos) << end;
    EXPECT_TRUE(lists(end, "row 9"));
    EXPECT_FALSE(lists(end, "row 0"));

    const std::string back = layout_report_answer("scroll back");
    EXPECT_NE(back.find("scrolled\t1\n"), std::string::npos);
    EXPECT_TRUE(lists(back, "row 0"));
    EXPECT_EQ(lv_obj_get_scroll_y(page), 0);
}

TEST_F(LayoutReportTest, APageDeletedBeforeItIsPutBackIsLeftOut) {
    lv_obj_t* page = make_page();
    layout_report_answer("scroll end");
    lv_obj_del(page);
    const std::string back = layout_report_answer("scroll back");
    EXPECT_NE(back.find("scrolled\t0\n"), std::string::npos);
}

TEST_F(LayoutReportTest, PagesThatScrollEveryWayOrHoldNoMoreStayWhereTheyAre) {
    lv_obj_t* page = make_page();
    lv_obj_set_scroll_dir(page, LV_DIR_ALL);
    EXPECT_NE(layout_report_answer("scroll end").find("scrolled\t0\n"), std::string::npos);
    lv_obj_set_scroll_dir(page, LV_DIR_VER);
    lv_obj_set_height(page, 400);
    lv_obj_update_layout(scr);
    EXPECT_NE(layout_report_answer("scroll end").find("scrolled\t0\n"), std::string::npos);
}

TEST_F(LayoutReportTest, LabelsWithAFaceDrawnOverThemAreListed) {
    lv_obj_t* window = lv_obj_create(scr);
    lv_obj_set_pos(window, 0, 0);
    lv_obj_set_size(window, 400, 200);
    lv_obj_set_style_pad_all(window, 0, LV_PART_MAIN);
    lv_obj_t* bare = lv_label_create(window);
    lv_label_set_text(bare, "bare");
    lv_obj_set_pos(bare, 10, 10);
    lv_obj_t* veiled = lv_label_create(window);
    lv_label_set_text(veiled, "veiled");
    lv_obj_set_pos(veiled, 10, 100);
    // Drawn after both: a see-through box over the first (nothing of its own) and a face over
    // the second.
    for (lv_coord_t y : {5, 95}) {
        lv_obj_t* over = lv_obj_create(window);
        lv_obj_set_pos(over, 0, y);
        lv_obj_set_size(over, 200, 40);
        lv_obj_set_style_bg_opa(over, y == 5 ? LV_OPA_TRANSP : LV_OPA_50, LV_PART_MAIN);
    }
    lv_obj_update_layout(scr);
    const std::string report = layout_report_answer("");
    EXPECT_NE(report.find("label_windows\t0,0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("label_drawn_over\t1\n"), std::string::npos) << report;
}

} // namespace
} // namespace osc::test
