// The SEARCH window, its condition views, the count box, the event-list row and the search
// export window with its save monitor on the memory display.
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_msgbox.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/search/kel_search_cnt_view.h"
#include "ui/10_3_inch/search/kel_search_expand_list.h"
#include "ui/10_3_inch/search/kel_search_save_monitor.h"
#include "ui/10_3_inch/search/kel_search_save_win.h"
#include "ui/10_3_inch/search/kel_search_set_view.h"
#include "ui/10_3_inch/search/kel_search_time_width.h"
#include "ui/10_3_inch/search/kel_search_views.h"
#include "widgets/kel_switch.h"
#include "base/long_task.h"
#include "toolkit/lvgl.h"
#include "tests/ui/10_3_inch/search/search_ui_fixture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace osc::test {
namespace {

bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }
bool disabled(kel_btn* b) { return b->disabled_overlay != nullptr; }

class SearchWindows : public SearchUiTest {
protected:
    void TearDown() override {
        if (kel_search_set_view::instance)
            kel_search_set_view::new_del_instance(gScreen());
        if (kel_search_save_win::instance)
            kel_search_save_win::new_del_instance(gScreen());
        deliver();
        search_save_add_task() = [](const std::string& name, long_task_item task) {
            return long_task::get_instance().add_task(name, std::move(task));
        };
        SearchUiTest::TearDown();
    }
    kel_search_set_view* open() {
        kel_search_set_view* w = kel_search_set_view::new_del_instance(gScreen());
        deliver();
        return w;
    }
    template <class V>
    V* view_of_type(int type) {
        sc->set_search_type(static_cast<std::uint8_t>(type), true);
        deliver();
        return dynamic_cast<V*>(kel_search_set_view::instance->type_view);
    }
};

TEST_F(SearchWindows, TogglingOpensOnTheSearchBusAndClosesAgain) {
    dc->set_active_bus_id(0, false);
    kel_search_set_view* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dc->get_active_bus_id(), 4) << "the views' source widgets act on the search engine";
    EXPECT_EQ(kel_search_set_view::new_del_instance(gScreen()), nullptr);
    deliver();
    EXPECT_EQ(kel_search_set_view::instance, nullptr);
}

TEST_F(SearchWindows, TheTypeViewFollowsTheTypeAndTypesPastTheViewsLeaveItEmpty) {
    kel_search_set_view* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(dynamic_cast<kel_search_edge*>(w->type_view), nullptr);
    EXPECT_NE(view_of_type<kel_search_delay>(5), nullptr);
    EXPECT_NE(view_of_type<kel_search_pattern>(10), nullptr);
    for (int t : {11, 24}) {
        sc->set_search_type(static_cast<std::uint8_t>(t), true);
        deliver();
        EXPECT_EQ(w->type_view, nullptr) << t;
        EXPECT_EQ(lv_obj_get_child_cnt(w->view_cont->obj), 0u) << t;
    }
}

TEST_F(SearchWindows, SwitchesAndExportFollowTheRunStateAndScanMode) {
    kel_search_set_view* w = open();
    ASSERT_NE(w, nullptr);
    dc->set_event_list_switch(4, DECODE_ON, false);
    running = 1;
    w->refresh_state();
    EXPECT_TRUE(disabled(w->export_btn)) << "the export needs a stopped acquisition";
    running = 0;
    w->refresh_state();
    EXPECT_FALSE(disabled(w->export_btn));
    EXPECT_FALSE(w->list_switch->is_disabled());

    scan = true;
    w->refresh_state();
    EXPECT_FALSE(w->search_switch->is_checked());
    EXPECT_TRUE(w->search_switch->is_disabled());
    EXPECT_TRUE(disabled(w->export_btn));
    EXPECT_EQ(dc->get_bus_switch(4), DECODE_ON) << "scan mode shows the switch off but keeps the cell";
    scan = false;
    w->refresh_state();
    EXPECT_TRUE(w->search_switch->is_checked());

    dc->set_decode_bus_switch(4, false, true);
    deliver();
    EXPECT_TRUE(w->list_switch->is_disabled()) << "no event list without the search";
}

TEST_F(SearchWindows, CountBoxShowsTheLastEventNumberAndHidesWithTheSearchOff) {
    auto* box = new kel_search_cnt_view(gScreen());
    EXPECT_STREQ(lv_label_get_text(box->count->obj), "0") << "no node";
    root = flat(7);
    box->refresh();
    EXPECT_STREQ(lv_label_get_text(box->count->obj), "7");
    EXPECT_FALSE(hidden(box));
    const std::int16_t area[4] = {10, 50, 900, 450};
    box->place(area);
    EXPECT_EQ(box->get_x(), 20);
    EXPECT_EQ(box->get_y(), 450 - box->get_height() - 40);
    EXPECT_LE(box->count->get_x2(), box->get_x2()) << "the count stays inside the box";
    dc->set_decode_bus_switch(4, false, true);
    deliver();
    EXPECT_TRUE(hidden(box));
    dc->set_decode_bus_switch(4, true, true);
    scan = true;
    deliver();
    EXPECT_TRUE(hidden(box));
}

TEST_F(SearchWindows, RowIndentHasSpacersBeforeTheFoldButton) {
    const std::uint16_t widths[2] = {100, 100};
    struct Row {
        int level;
        bool fold;
        int spacers;
    } rows[] = {{0, false, 0}, {1, true, 0}, {0, true, 0}, {3, true, 2}, {3, false, 3}, {-1, false, 0}};
    for (const Row& r : rows) {
        auto* row = new kel_search_expand_list(gScreen(), widths, 2, r.level, r.fold, false);
        EXPECT_EQ(row->spacers, r.spacers) << r.level << (r.fold ? " with" : " without") << " fold button";
        EXPECT_EQ(row->fold_btn != nullptr, r.fold);
        EXPECT_EQ(static_cast<int>(lv_obj_get_child_cnt(row->obj)), r.spacers + (r.fold ? 1 : 0) + 1);
    }
}

TEST_F(SearchWindows, TimeLimitIsFiniteWithoutASampleRate) {
    struct Row {
        int type;
        double rate, f;
        std::int64_t want;
    } rows[] = {
        {1, 0, 1.6, 2500000000},   // pulse width, no record yet
        {2, -1, 1.6, 625000000},   // slope
        {5, 0, 6.4, 1562500000},   // others
        {5, 1.0, 6.4, 625000000},  // 4e9 samples at 1 GSa/s
        {1, 0.001, 1.6, 2500000000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(search_time_upper_limit(r.type, r.rate, r.f), r.want) << r.type << " at " << r.rate;
}

TEST_F(SearchWindows, DelayAndRuntConditionsChooseTheTimeBoxes) {
    ASSERT_NE(open(), nullptr);
    auto* d = view_of_type<kel_search_delay>(5);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(hidden(d->upper));
    EXPECT_FALSE(hidden(d->lower));
    struct Step {
        int condition;
        bool upper_hidden, lower_hidden;
    } steps[] = {{1, false, true}, {4, false, true}, {2, false, false}, {0, true, false}};
    for (const Step& s : steps) {
        sc->set_search_delay_condition(static_cast<std::uint8_t>(s.condition), true);
        deliver();
        EXPECT_EQ(hidden(d->upper), s.upper_hidden) << s.condition;
        EXPECT_EQ(hidden(d->lower), s.lower_hidden) << s.condition;
    }
    auto* r = view_of_type<kel_search_runt>(3);
    ASSERT_NE(r, nullptr);
    sc->set_search_runt_condition(3, true);
    deliver();
    EXPECT_TRUE(hidden(r->upper));
    EXPECT_TRUE(hidden(r->lower));
}

TEST_F(SearchWindows, AnUpperTimeBelowTheLowerMovesBothBoxes) {
    ASSERT_NE(open(), nullptr);
    sc->set_search_delay_time_width(0, 100, false);
    sc->set_search_delay_time_width(1, 200, false);
    auto* d = view_of_type<kel_search_delay>(5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->upper->get_time_width(), 200);
    // 320 ns typed into the upper box: 50 counts of 6.4 ns.
    std::snprintf(d->upper->input_text, sizeof d->upper->input_text, "320ns");
    d->upper->send_event(get_event_keyboard(), nullptr);
    deliver();
    EXPECT_EQ(sc->get_search_delay_time_width(1), 50u);
    EXPECT_EQ(d->upper->get_time_width(), static_cast<std::int64_t>(sc->get_search_delay_time_width(1)));
    EXPECT_EQ(d->lower->get_time_width(), static_cast<std::int64_t>(sc->get_search_delay_time_width(0)));
    EXPECT_LE(sc->get_search_delay_time_width(0), 50u) << "the lower limit moved with it";
}

TEST_F(SearchWindows, TheUpperLimitFollowsTheSampleRateAndClampsTheShownValue) {
    SearchLinks l = sc->links();
    double sample_ps = 1000; // 1 GSa/s
    SearchLinks mine = l;
    mine.source_info = [&sample_ps](int, DATA_ZOOM_INFO* out) {
        *out = DATA_ZOOM_INFO{};
        out->SampleTime = sample_ps;
        return true;
    };
    sc->set_links(mine);
    ASSERT_NE(open(), nullptr);
    auto* d = view_of_type<kel_search_delay>(5);
    ASSERT_NE(d, nullptr);
    const std::int64_t before = d->upper->max_count;
    EXPECT_EQ(before, 625000000) << "4e9 samples at 1 GSa/s in 6.4 ns counts";
    d->upper->set_time_width(before);
    sample_ps = 100; // 10 GSa/s: 4e9 samples are a tenth of the time
    d->upper->update_limit();
    d->lower->update_limit();
    EXPECT_EQ(d->upper->max_count, 62500000);
    EXPECT_EQ(d->upper->max_count, d->lower->max_count);
    EXPECT_EQ(d->upper->get_time_width(), d->upper->max_count) << "shown clamped";
    sc->set_links(l);
}

TEST_F(SearchWindows, PatternHoldsOneEdgeAndGridCellsChooseTheSearchedLine) {
    ASSERT_NE(open(), nullptr);
    la = true;
    auto* p = view_of_type<kel_search_pattern>(10);
    ASSERT_NE(p, nullptr);
    p->grid.buttons->set_selected(1);
    p->press_key("F");
    p->grid.buttons->set_selected(2);
    p->press_key("R");
    std::uint8_t code[20] = {};
    sc->get_search_digital_code(code, 20);
    EXPECT_EQ(code[1], 2) << "the other edge became X";
    EXPECT_EQ(code[2], 3);

    auto* d = view_of_type<kel_search_duration>(7);
    ASSERT_NE(d, nullptr);
    d->select_cell(11); // D3
    EXPECT_EQ(dc->get_decode_src(4, 0), 7);
    deliver();
    EXPECT_EQ(d->grid.buttons->get_selected(), 11) << "the grid follows the line's source";
}

TEST_F(SearchWindows, SaveRaisesTheFlagAndTheMonitorShowsTheBoxUntilTheTaskEnds) {
    std::vector<std::pair<std::string, long_task_item>> queued;
    bool accept = true;
    search_save_add_task() = [&](const std::string& name, long_task_item task) {
        if (!accept)
            return false;
        queued.emplace_back(name, std::move(task));
        return true;
    };
    auto* monitor = new kel_search_save_monitor();
    sc->set_search_save_type(2, false);
    kel_search_save_win* w = kel_search_save_win::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type_box->get_selected(), 2);
    w->cb_save_clicked();
    deliver();
    EXPECT_EQ(kel_search_save_win::instance, nullptr) << "the window closes before the export";
    EXPECT_EQ(sc->get_search_save_flag(), 1);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, "search_save_task");
    ASSERT_NE(monitor->busy_box, nullptr) << "busy until the task lowers the flag";
    // The task's end, as the worker reports it.
    sc->set_search_save_flag(0, true);
    deliver();
    EXPECT_EQ(monitor->busy_box, nullptr);
    EXPECT_FALSE(monitor->busy);

    // The flag raised elsewhere runs the same export.
    sc->set_search_save_flag(1, true);
    deliver();
    EXPECT_EQ(queued.size(), 2u);
    sc->set_search_save_flag(0, true);
    deliver();

    // A refused task leaves the flag up and no box.
    accept = false;
    sc->set_search_save_flag(1, true);
    deliver();
    EXPECT_EQ(monitor->busy_box, nullptr);
    EXPECT_FALSE(monitor->busy);
    EXPECT_EQ(sc->get_search_save_flag(), 1);
}

TEST_F(SearchWindows, ExportWindowFollowsANameChangedElsewhereAndTogglesClosed) {
    kel_search_save_win* w = kel_search_save_win::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    sc->set_search_save_name("events_7", 8, true);
    deliver();
    EXPECT_STREQ(w->name_box->get_text(), "events_7");
    EXPECT_EQ(kel_search_save_win::new_del_instance(gScreen()), nullptr);
    deliver();
    EXPECT_EQ(kel_search_save_win::instance, nullptr);
}

} // namespace
} // namespace osc::test
