// The search event list and its monitor on the memory display: rows of the visible window,
// fillers, keys, drags, groups read once through the acquisition thread, the title, and the
// list's life with bus 4's event-list switch.
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/search/kel_event_list_block_search.h"
#include "ui/10_3_inch/search/kel_event_list_search_monitor.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/search/kel_search_expand_list.h"
#include "widgets/kel_table_cell.h"
#include "widgets/kel_table_slider.h"
#include "toolkit/lvgl.h"
#include "tests/ui/10_3_inch/search/search_ui_fixture.h"

#include <string>

namespace osc::test {
namespace {

class SearchEventList : public SearchUiTest {
protected:
    // A list whose background is h pixels high.
    kel_event_list_block_search* open_list(int h = 396) {
        auto* l = new kel_event_list_block_search();
        deliver();
        l->background->set_size(600, static_cast<std::int16_t>(h));
        l->layout_changed_handle();
        deliver();
        return l;
    }
    static std::string cell(kel_search_expand_list* r, int c) {
        return r->table->get_cell_text(static_cast<std::uint16_t>(c));
    }
};

TEST_F(SearchEventList, AnEmptyStoreGivesFillersAFullThumbAndACountOfZero) {
    kel_event_list_block_search* l = open_list(396);
    EXPECT_EQ(l->rows_shown, 10) << "396 / 36 - 1";
    EXPECT_EQ(l->row_count, 0);
    EXPECT_EQ(static_cast<int>(l->rows.size()), 10);
    for (kel_search_expand_list* r : l->rows)
        EXPECT_EQ(r->record(), nullptr);
    EXPECT_EQ(l->slider->get_thumb_length(), l->slider->get_track_length());
    l->refresh_title();
    EXPECT_STREQ(lv_label_get_text(l->count_label->obj), "Edge(0)");
}

TEST_F(SearchEventList, RowsShowTheVisibleWindowOfAFlatList) {
    root = flat(100);
    kel_event_list_block_search* l = open_list(396);
    EXPECT_EQ(l->row_count, 100);
    ASSERT_EQ(static_cast<int>(l->rows.size()), 10);
    EXPECT_EQ(cell(l->rows[0], 0), "1");
    l->refresh_title();
    EXPECT_STREQ(lv_label_get_text(l->count_label->obj), "Edge(100)");
}

TEST_F(SearchEventList, KeysMoveTheSelectionAndScrollAtTheEdges) {
    root = flat(100);
    kel_event_list_block_search* l = open_list(396);
    l->selected = 9;
    l->event_key(128);
    EXPECT_EQ(l->selected, 10);
    EXPECT_EQ(l->list_start, 1);
    EXPECT_EQ(l->list_end, 11);
    EXPECT_TRUE(l->rows[9]->is_selected());
    EXPECT_EQ(cell(l->rows[0], 0), "2");

    l->selected = 0;
    l->list_start = 0;
    l->list_end = 10;
    l->event_key(127);
    EXPECT_EQ(l->selected, 0) << "nothing before the first row";
    l->selected = 99;
    l->list_start = 90;
    l->list_end = 100;
    l->event_key(128);
    EXPECT_EQ(l->selected, 99) << "nothing after the last row";
    EXPECT_EQ(l->list_start, 90);

    l->selected = -1;
    l->list_start = 0;
    l->list_end = 10;
    l->event_key(128);
    EXPECT_EQ(l->selected, 0) << "no selection moves to the first row";
}

TEST_F(SearchEventList, DraggingMovesWholeRowsAndNeverBeforeTheFirst) {
    root = flat(100);
    kel_event_list_block_search* l = open_list(396);
    l->list_start = 5;
    l->list_end = 15;
    l->touch_y = 0;
    l->list_move(100);
    EXPECT_EQ(l->list_start, 3) << "100 / 36 = 2 rows";
    l->list_move(200);
    EXPECT_EQ(l->list_start, 0);
    EXPECT_EQ(l->list_end, 10);
    l->list_move(-3000);
    EXPECT_EQ(l->list_start, 83);
    l->list_move(-3000);
    EXPECT_EQ(l->list_start, 90) << "the window ends at the last row";
    EXPECT_EQ(l->list_end, 100);

    root = flat(4);
    deliver();
    l->list_update();
    l->list_move(-200);
    EXPECT_EQ(l->list_start, 0) << "fewer events than rows keep the first event at the top";
    EXPECT_EQ(cell(l->rows[0], 0), "1");
}

TEST_F(SearchEventList, AGroupReadsItsEventsOnceOnTheAcquisitionThread) {
    root = std::make_shared<kas_search_list_t>();
    auto group = std::make_shared<kas_search_list_t>();
    group->more = 1;
    group->count = 3;
    group->level = 1;
    group->events.push_back(event(1, 0));
    root->children.push_back(group);
    kel_event_list_block_search* l = open_list(396);
    ASSERT_NE(l->rows[0]->fold_btn, nullptr);
    EXPECT_EQ(cell(l->rows[0], 0), "1->3");

    l->rows[0]->fold_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(reads, 0) << "the UI thread never reads the engine";
    EXPECT_EQ(l->reads_posted, 1);
    acquisition_then_ui();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(group->children.size(), 3u);
    EXPECT_EQ(l->row_count, 4);

    // Closed and opened again: the children are there, nothing is read.
    l->rows[0]->fold_btn->send_event(LV_EVENT_CLICKED, nullptr);
    l->rows[0]->fold_btn->send_event(LV_EVENT_CLICKED, nullptr);
    acquisition_then_ui();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(l->reads_posted, 1);
}

TEST_F(SearchEventList, TheMonitorKeepsTheListWithTheSwitchAndClosingItTurnsTheSwitchOff) {
    auto* m = new kel_event_list_search_monitor();
    EXPECT_EQ(m->list, nullptr);
    ASSERT_NE(m->save_monitor, nullptr);
    dc->set_event_list_switch(4, DECODE_ON, true);
    deliver();
    ASSERT_NE(m->list, nullptr);

    scan = true;
    dc->set_event_list_switch(4, DECODE_ON, true);
    deliver();
    EXPECT_EQ(m->list, nullptr) << "no list in scan mode";
    EXPECT_EQ(dc->get_event_list_switch(4), DECODE_ON);
    scan = false;
    dc->set_event_list_switch(4, DECODE_ON, true);
    deliver();
    ASSERT_NE(m->list, nullptr) << "made again when scan mode ends";

    m->list->close();
    deliver();
    EXPECT_EQ(m->list, nullptr);
    EXPECT_EQ(dc->get_event_list_switch(4), DECODE_OFF);
    deliver();
    EXPECT_EQ(m->list, nullptr) << "nothing reopens it";
}

} // namespace
} // namespace osc::test
