// Tables under knob keys and taps, the scroll bar and the windowed table over long row counts.
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_table.h"
#include "widgets/kel_table_slider.h"
#include "widgets/kel_table_title.h"
#include "widgets/knob_keys.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

const char* const kTitles[] = {"Time", "Data", "Status"};
const uint16_t kWidths[] = {100, 200, 100};

class TableTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        gScreen()->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    }
};

TEST_F(TableTest, KnobMovesTheSelectionAndKeepsItInView) {
    auto* t = new kel_table(gScreen(), kWidths, 3, 30, 34);
    EXPECT_EQ(t->cell_pad, 10);
    EXPECT_EQ(t->get_selected_row(), -1) << "before selection is switched on";
    t->selected_row = 4;
    EXPECT_EQ(t->get_selected_row(), -1);
    t->enable_selection();
    t->set_visible_rows(10);
    t->set_size(400, 340);
    for (int r = 0; r < 30; r++)
        t->set_cell_text((uint16_t)r, 0, std::to_string(r).c_str());
    lv_obj_update_layout(lv_scr_act());
    t->set_selected_row(0);
    knob(t, KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(t->get_selected_row(), 0) << "127 on row 0 stays";
    for (int i = 0; i < 10; i++)
        knob(t, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_selected_row(), 10);
    EXPECT_EQ(lv_obj_get_scroll_y(t->obj), 34) << "row 10 scrolled into view";
    for (int i = 0; i < 10; i++)
        knob(t, KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(lv_obj_get_scroll_y(t->obj), 0);
    t->set_selected_row(29);
    knob(t, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_selected_row(), 29) << "128 on the last row stays";

    EventCounter ev;
    int selected = 0;
    lv_obj_add_event_cb(t->obj, [](lv_event_t* e) { (*(int*)lv_event_get_user_data(e))++; },
                        (lv_event_code_t)get_event_selected(), &selected);
    knob(t, KAE_KEY_KNOB_A_PRESS);
    EXPECT_EQ(selected, 1);

    // A table built without a row height takes knob keys without dividing by 0.
    auto* plain = new kel_table(gScreen());
    plain->set_col_count(2);
    plain->set_row_count(3);
    plain->enable_selection();
    knob(plain, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(plain->get_selected_row(), 1);
}

TEST_F(TableTest, ColourRecordsAndCellPads) {
    auto* t = new kel_table(gScreen(), kWidths, 3, 4, 34);
    t->set_cell_text_color(7, 0xFFFF0000);
    t->set_cell_text_rgb(7, 0x00FF00);
    ASSERT_EQ(t->text_colours.size(), 1u) << "one record per cell";
    EXPECT_EQ(t->text_colours[0].colour, 0xFF00FF00u);
    t->set_row_bg_color(1, 0xFF112233);
    EXPECT_EQ(t->bg_colours.size(), 3u);
    t->set_cell_height(10);
    EXPECT_EQ(t->cell_pad, 0) << "font 14 is taller than 10";
    EXPECT_EQ(lv_obj_get_style_pad_top(t->obj, LV_PART_ITEMS), 0);
    t->set_cell_height(21);
    EXPECT_EQ(lv_obj_get_style_pad_top(t->obj, LV_PART_ITEMS), 4);
    EXPECT_EQ(lv_obj_get_style_pad_bottom(t->obj, LV_PART_ITEMS), 3);
    EXPECT_STREQ(t->get_cell_text(50, 0), "");
}

TEST_F(TableTest, HeaderCaptionsScrollWhenWiderThanTheirColumn) {
    const char* titles[] = {"A caption far wider than its column", "Id"};
    const uint16_t widths[] = {60, 80};
    auto* t = new kel_table_title(gScreen(), titles, widths, 2, 5, 34);
    ASSERT_EQ(t->header_labels.size(), 2u);
    lv_obj_update_layout(lv_scr_act());
    kel_label* wide = t->header_labels[0];
    kel_label* narrow = t->header_labels[1];
    EXPECT_EQ(wide->get_width(), 60);
    EXPECT_EQ(lv_label_get_long_mode(wide->obj), LV_LABEL_LONG_SCROLL_CIRCULAR);
    EXPECT_EQ(narrow->get_x(), 60 + (80 - narrow->get_width()) / 2) << "centred";
    EXPECT_EQ(t->get_body()->get_y(), 33);
}

// A docked result table must leave the panel keys to the screen: the focus it takes when it
// is made, or on a tap, goes back to the screen.
TEST_F(TableTest, HeaderTableHandsTheKeyFocusBackToTheScreen) {
    lv_group_t* before = lv_group_get_default();
    lv_group_t* g = lv_group_create();
    lv_group_set_default(g);
    lv_group_add_obj(g, gScreen()->obj);
    auto* t = new kel_table_title(gScreen(), kTitles, kWidths, 3, 5, 34);
    EXPECT_EQ(lv_group_get_focused(g), gScreen()->obj);
    lv_group_focus_obj(t->obj);
    EXPECT_EQ(lv_group_get_focused(g), gScreen()->obj);
    lv_group_set_default(before);
    lv_group_del(g);
}

TEST_F(TableTest, ScrollBarThumbFollowsRatios) {
    auto* s = new kel_table_slider(gScreen(), 30);
    const int buttons = s->up_btn->get_height() + s->down_btn->get_height();
    ASSERT_LT(30, buttons);
    EXPECT_EQ(s->get_track_length(), 100) << "shorter than both buttons";
    s->set_length((uint16_t)(buttons + 300));
    EXPECT_EQ(s->get_track_length(), 300);
    s->set_thumb_ratio(1.0);
    EXPECT_EQ(s->get_thumb_length(), 300);
    EXPECT_EQ(s->get_scroll_ratio(), 0);
    s->set_thumb_ratio(0.1);
    s->set_scroll_ratio(1.0);
    EXPECT_EQ(s->get_thumb_offset(), 270);
    s->set_scroll_ratio(4.0);
    EXPECT_EQ(s->get_thumb_offset(), 270) << "clamped at the bottom";
}

TEST_F(TableTest, WindowFollowsButtonsThumbAndOwner) {
    auto* st = new kel_slider_table(gScreen(), kTitles, kWidths, 3, 100, true);
    st->set_pos(10, 10);
    ASSERT_NE(st->get_scroll_bar(), nullptr);
    EventCounter ev;
    ev.watch(st);
    kel_table_slider* bar = st->get_scroll_bar();
    for (int i = 0; i < 95; i++)
        lv_event_send(bar->down_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(st->get_table_start(), 90);
    EXPECT_EQ(st->get_table_end(), 100);
    EXPECT_EQ(ev.value_changed, 90) << "only moves are reported";

    bar->set_scroll_ratio(0.5);
    bar->last_action = kel_table_slider::kTrack;
    lv_event_send(bar->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(st->get_table_start(), 45);

    st->set_window(95, 105);
    EXPECT_EQ(st->get_table_start(), 90);
    EXPECT_EQ(st->get_table_end(), 100);
    st->set_row_total(3);
    EXPECT_EQ(st->row_total, 10) << "never fewer than the visible rows";

    // A scroll of 35 px with 34 px rows: the partly hidden row counts as passed.
    auto* s2 = new kel_slider_table(gScreen(), kTitles, kWidths, 3, 100, 34, false);
    lv_obj_t* body = s2->get_table()->get_body()->obj;
    lv_obj_update_layout(lv_scr_act());
    lv_obj_scroll_to_y(body, 35, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(body), 35);
    EXPECT_EQ(s2->get_table_start(), 2);
}

} // namespace
} // namespace osc::test

#include "widgets/kel_table_cell.h"

namespace osc::test {
namespace {

TEST_F(TableTest, WidgetGridRowsSelectAndIgnoreOutOfRangeIndexes) {
    const uint16_t widths[] = {80, 120};
    auto* t = new kel_table_custom(gScreen(), widths, 2, 3);
    t->set_pos(10, 10);
    t->set_cell_text(1, 1, "B1");
    t->set_cell_text(9, 0, "nowhere");
    t->set_row_texts(2, {"only one"});
    EXPECT_EQ(t->get_cell_text(1, 1), "B1");
    EXPECT_EQ(t->get_cell_text(9, 0), "");
    EXPECT_EQ(t->get_cell_text(2, 0), "") << "a short list is ignored";
    EXPECT_EQ(t->rows[0]->get_cell(0)->get_width(), 80);
    tap_obj(t->rows[1]->get_cell(0));
    EXPECT_EQ(t->get_selected_row(), 1);
    auto bg = [](kel_obj* o) { return lv_obj_get_style_bg_color(o->obj, 0).full & 0xFFFFFF; };
    EXPECT_EQ(bg(t->rows[1]->get_cell(1)), 0x3399FFu);
    EXPECT_EQ(bg(t->rows[0]->get_cell(1)), 0x3C414Bu);
    t->reserve_rows(3);
    t->enable_keys();
    knob(t, KAE_KEY_KNOB_A_RIGHT);
    knob(t, KAE_KEY_KNOB_A_RIGHT);
    knob(t, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_selected_row(), 3) << "held at max_row";
    t->set_row_count(1);
    EXPECT_EQ(t->get_selected_row(), -1);
    EXPECT_EQ(t->rows.size(), 1u);
}

} // namespace
} // namespace osc::test
