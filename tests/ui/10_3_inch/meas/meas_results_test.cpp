// The result area with its measurement tiles, the snapshot and time-trend windows and the
// window monitor, on the memory display with the program's measurement control, the counter and
// voltmeter controls and a waveform dock area of the main screen's default size.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "ui/10_3_inch/meas/kel_counter_unit.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/meas/kel_dvm_unit.h"
#include "widgets/kel_dock_window.h"
#include "widgets/kel_full_window.h"
#include "widgets/kel_even_label.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "ui/10_3_inch/meas/kel_meas_custom.h"
#include "ui/10_3_inch/meas/kel_meas_set_item.h"
#include "ui/10_3_inch/meas/kel_meas_snap.h"
#include "ui/10_3_inch/meas/kel_meas_snap_unit.h"
#include "ui/10_3_inch/meas/kel_meas_time_trend_win.h"
#include "ui/10_3_inch/meas/kel_meas_unit.h"
#include "ui/10_3_inch/meas/kel_meas_win_monitor.h"
#include "data/lvgl_interface/kel_widget.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "tests/ui/10_3_inch/meas/meas_lib_sources.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "tests/ui/10_3_inch/meas/meas_meter_fixture.h"
#include "ui/10_3_inch/meas/meas_windows.h"
#include "ui/10_3_inch/meas/meas_source_names.h"
#include "tests/support/test_hooks.h"

namespace osc::test {
namespace {

std::uint8_t item_of(const char* key) {
    for (int i = 0; i < MEAS_ITEM_COUNT; ++i)
        if (std::strcmp(meas_item_table[i].name, key) == 0)
            return static_cast<std::uint8_t>(i);
    ADD_FAILURE() << "no item " << key;
    return 0;
}

std::string text_of(kel_obj* label) { return label && label->obj ? lv_label_get_text(label->obj) : ""; }

struct Geometry {
    int window_h, container_h, dock_h;
};

class ResultAreaTest : public MeterUiTest {
protected:
    osc::test::TestHooks fakes;
    static void SetUpTestSuite() {
        MeterUiTest::SetUpTestSuite();
        create_x_controller();
        create_acquire_controller();
    }
    void SetUp() override {
        MeterUiTest::SetUp();
        reset_docks();
        main_win = new kel_dock_window("MAIN");
        root_dock_cont = new kel_dock_cont(main_win);
        root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
        root_dock_cont->execute_def_pos_size();
        kel_meas_unit::reset_shared_conditions();
        if (AcquireControl* a = get_acquire_controller())
            a->set_acq_status(0, false);
        get_meas_app_links().toggle_power_analysis_set = nullptr;
        settle();
    }
    void TearDown() override {
        m().set_trend_is_on(MEAS_TREND_SLOT, false, false);
        m().set_snap_is_on(false, false);
        m().set_meas_is_on(false, false);
        kel_meas_time_trend_win::sync_window(MEAS_TREND_SLOT);
        kel_meas_snap::sync_window(gScreen());
        kel_meas_custom::sync_window(gScreen());
        if (kel_meas_app::get_instance())
            kel_meas_app::new_del_instance(gScreen());
        if (kel_meas_set_item::get_instance())
            kel_meas_set_item::new_del_instance(gScreen(), 0);
        settle();
        m().clear_items();
        m().clear_actions();
        main_win->close();
        settle();
        root_dock_cont = nullptr; // the tree goes with the test's screen
        reset_docks();
        get_meas_app_links().toggle_power_analysis_set = nullptr;
        MeterUiTest::TearDown();
    }
    static void reset_docks() {
        split_window_list().clear();
        focus_win = nullptr;
    }
    static int dock_height() {
        int16_t x, y, w, h;
        root_dock_cont->get_pos_size(&x, &y, &w, &h);
        return h;
    }
    kel_meas_custom* open_area() {
        m().set_meas_is_on(true, false);
        kel_meas_custom* a = kel_meas_custom::sync_window(gScreen());
        settle();
        return a;
    }
    void add(std::uint8_t item, std::uint8_t s1, std::uint8_t s2) {
        m().add_item(item, s1, s2);
        settle();
    }
    static Geometry geometry(kel_meas_custom* a) {
        a->update_layout();
        return {a->get_height(), a->container->get_height(), dock_height()};
    }
    // One pass of the measurement thread (engine mutex held) on a new acquisition, then the
    // display refresh.
    void measure_pass() {
        {
            std::lock_guard<std::mutex> g(meas_engine_mutex());
            m().update_snapshot(true);
            m().update_items(true);
        }
        m().set_disp_count(m().get_disp_count() + 1, true);
        settle();
    }
    static int statistics_count(std::uint8_t item, std::uint8_t s1, std::uint8_t s2) {
        stMeasureCustomParam p(item, s1, s2, false, 10);
        return m().copy_item(item, s1, s2, &p) ? static_cast<int>(p.statistics.count) : -1;
    }

    kel_dock_window* main_win = nullptr;
};

// ---- Tiles -------------------------------------------------------------------------------------

TEST_F(ResultAreaTest, TileSourceTextsAndColours) {
    kel_meas_custom* a = open_area();
    const std::uint8_t delay = item_of("DELAY_RR"), max = item_of("MAX"), freq = item_of("FREQ");
    add(delay, 0, 1);
    add(max, 2, 2);
    add(freq, 8, 8);
    ASSERT_EQ(a->tiles().size(), 3u);
    kel_meas_unit* two = a->tiles()[0];
    EXPECT_EQ(text_of(two->src1_label), "C1-");
    EXPECT_EQ(text_of(two->src2_label), "C2");
    kel_meas_unit* one = a->tiles()[1];
    EXPECT_EQ(text_of(one->src1_label), "C3");
    EXPECT_EQ(text_of(one->src2_label), "") << "a single-source item writes no second source";
    EXPECT_EQ(a->tiles()[2]->color1, 0x3399FFu) << "digital source";
}

TEST_F(ResultAreaTest, MathSourceFollowsItsColourCellAtOnce) {
    YModel* math = get_y_controller()->get_model(4);
    ASSERT_NE(math, nullptr);
    ASSERT_TRUE(math->has_cell(YCell::Colour));
    open_area();
    add(item_of("MAX"), 4, 4);
    kel_meas_unit* t = kel_meas_custom::get_instance()->tiles().at(0);
    math->set_colour(0x123456, true);
    cycle();
    EXPECT_EQ(t->color1, 0x123456u);
    EXPECT_EQ(t->color2, 0x123456u);
}

TEST_F(ResultAreaTest, StatisticsRestartRules) {
    MeasLibSources sources;
    sources.dc_source(0, 1.0);
    sources.dc_source(1, 2.0);
    const std::uint8_t max = item_of("MAX");
    open_area();
    add(max, 0, 0);
    add(max, 1, 1);
    add(item_of("MIN"), 0, 0);
    measure_pass();
    measure_pass();
    ASSERT_EQ(statistics_count(max, 0, 0), 2);
    ASSERT_EQ(statistics_count(max, 1, 1), 2);
    const unsigned restarts = kel_meas_unit::statistics_restarts();

    // The vertical scale of CH1 restarts the items measured on CH1 only.
    YModel* ch1 = get_y_controller()->get_model(0);
    ch1->set_scale(static_cast<std::int8_t>(ch1->get_scale() + 1), true);
    settle();
    EXPECT_EQ(statistics_count(max, 0, 0), 0);
    EXPECT_EQ(statistics_count(max, 1, 1), 2);
    EXPECT_EQ(kel_meas_unit::statistics_restarts(), restarts);

    // The timebase and the trigger position restart everything, once for all three tiles.
    XControl* x = get_x_controller();
    measure_pass();
    x->set_scale_index(0, x->get_scale_index(0, false) + 1, false, true);
    settle();
    EXPECT_EQ(statistics_count(max, 1, 1), 0);
    EXPECT_EQ(kel_meas_unit::statistics_restarts(), restarts + 1);
    measure_pass();
    x->set_time(0, false, true, x->get_time(0, false) + 1e6);
    settle();
    EXPECT_EQ(statistics_count(max, 1, 1), 0);
    EXPECT_EQ(kel_meas_unit::statistics_restarts(), restarts + 2);

    // A run start (stopped -> running) restarts them as well; a stop does not.
    measure_pass();
    AcquireControl* acq = get_acquire_controller();
    acq->set_acq_status(1, true);
    settle();
    EXPECT_EQ(statistics_count(max, 1, 1), 0);
    EXPECT_EQ(kel_meas_unit::statistics_restarts(), restarts + 3);
    measure_pass();
    acq->set_acq_status(0, true);
    settle();
    EXPECT_EQ(statistics_count(max, 1, 1), 1);
}

TEST_F(ResultAreaTest, ValueShowsTheMeasurementWithItsUnit) {
    MeasLibSources sources;
    sources.dc_source(0, 1.0);
    open_area();
    add(item_of("MAX"), 0, 0);
    kel_meas_unit* t = kel_meas_custom::get_instance()->tiles().at(0);
    EXPECT_EQ(text_of(t->value_label), "---");
    measure_pass();
    EXPECT_EQ(text_of(t->value_label), "1.0000V");
}

TEST_F(ResultAreaTest, ClicksSelectThenOpenTheMenuAndItemPage) {
    open_area();
    const std::uint8_t rms = item_of("RMS"), max = item_of("MAX");
    add(max, 0, 0);
    add(rms, 1, 1);
    kel_meas_unit* t = kel_meas_custom::get_instance()->tiles().at(1);
    kel_meas_unit* other = kel_meas_custom::get_instance()->tiles().at(0);
    other->click_handle();
    cycle();
    ASSERT_TRUE(other->is_highlighted());
    ASSERT_FALSE(t->is_indicator());
    t->click_handle();
    cycle();
    EXPECT_TRUE(t->is_highlighted());
    EXPECT_FALSE(other->is_highlighted());
    EXPECT_EQ(kel_meas_app::get_instance(), nullptr);
    t->click_handle();
    cycle();
    EXPECT_NE(kel_meas_app::get_instance(), nullptr);
    EXPECT_NE(kel_meas_set_item::get_instance(), nullptr) << "RMS opens its settings page";

    int toggles = 0;
    fakes.install(get_meas_app_links().toggle_power_analysis_set, [&] { toggles++; });
    auto* power = new kel_meas_unit(gScreen(), 56, 0, 0);
    power->click_handle();
    EXPECT_EQ(toggles, 1);
    power->close();
}

// ---- Area geometry -----------------------------------------------------------------------------

TEST_F(ResultAreaTest, RowsShrinkTheDockArea) {
    kel_meas_custom* a = open_area();
    Geometry g = geometry(a);
    EXPECT_EQ(g.window_h, 58) << "no tile keeps one row";
    for (std::uint8_t i = 0; i < 7; ++i)
        add(i, 0, 0);
    g = geometry(a);
    EXPECT_EQ(a->get_width(), 1024);
    EXPECT_EQ(a->container->get_width(), 854);
    EXPECT_EQ(g.window_h, 58);
    EXPECT_EQ(g.container_h, 54);
    EXPECT_EQ(g.dock_h, 402);
    add(7, 0, 0);
    g = geometry(a);
    EXPECT_EQ(g.window_h, 106);
    EXPECT_EQ(g.container_h, 102);
    EXPECT_EQ(g.dock_h, 354);
    m().set_stati_is_on(true, true);
    settle();
    g = geometry(a);
    EXPECT_EQ(g.window_h, 226);
    EXPECT_EQ(g.container_h, 218);
    EXPECT_EQ(g.dock_h, 240);
    // The eighth tile starts the second row.
    EXPECT_TRUE(lv_obj_has_flag(a->tiles()[7]->obj, LV_OBJ_FLAG_FLEX_IN_NEW_TRACK));
    EXPECT_FALSE(lv_obj_has_flag(a->tiles()[6]->obj, LV_OBJ_FLAG_FLEX_IN_NEW_TRACK));
}

TEST_F(ResultAreaTest, CounterTileComesFirst) {
    kel_meas_custom* a = open_area();
    add(item_of("MAX"), 0, 0);
    counter().set_dis_switch(2, true, true);
    dvm().set_dis_switch(0, true, true);
    settle();
    const std::vector<kel_obj*> order = a->ordered_tiles();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], static_cast<kel_obj*>(a->counter_tiles[2]));
    a->container->update_layout();
    EXPECT_LT(order[0]->get_x(), order[1]->get_x());
    EXPECT_LT(order[1]->get_x(), order[2]->get_x());
}

TEST_F(ResultAreaTest, EmptyingTheThirdRowScrollsBack) {
    kel_meas_custom* a = open_area();
    m().set_stati_is_on(true, true);
    for (std::uint8_t i = 0; i < 15; ++i)
        add(i, 0, 0);
    lv_obj_t* c = a->container->obj;
    a->container->update_layout();
    const int h = lv_obj_get_height(c);
    lv_obj_scroll_to_y(c, 2 * h, LV_ANIM_OFF);
    ASSERT_EQ(lv_obj_get_scroll_y(c), 2 * h);
    m().remove_item(14, 0, 0);
    settle();
    EXPECT_EQ(a->tiles().size(), 14u);
    EXPECT_EQ(lv_obj_get_scroll_y(c), h);
}

TEST_F(ResultAreaTest, ReadoutsPastTheRoomDropOnlyTheNewestItems) {
    kel_meas_custom* a = open_area();
    for (std::uint8_t i = 0; i < 21; ++i)
        add(i, 0, 0);
    ASSERT_EQ(a->tiles().size(), 21u);
    counter().set_dis_switch(0, true, true);
    settle();
    settle();
    EXPECT_EQ(a->tiles().size(), 20u);
    EXPECT_EQ(m().get_item_list().size(), 20u);
    EXPECT_EQ(m().get_custom_count(), 20);
    EXPECT_FALSE(m().is_item_in_list(20, 0, 0)) << "the newest item went";
    EXPECT_TRUE(m().is_item_in_list(0, 0, 0));
    EXPECT_TRUE(m().take_actions().empty());
}

// What another thread queues while the area applies the actions it copied keeps its tile
// change: on opening (init_items) and on an update pass (update_items).
TEST_F(ResultAreaTest, ActionsQueuedWhileTheAreaAppliesItsCopyAreKept) {
    const std::uint8_t max = item_of("MAX"), min = item_of("MIN"), freq = item_of("FREQ"),
                       pk = item_of("PK_PK");
    auto tiles_of = [](kel_meas_custom* a) {
        std::vector<std::uint8_t> out;
        for (const kel_meas_unit* t : a->tiles())
            out.push_back(t->item);
        return out;
    };
    auto once = [](std::function<void()> f) {
        kel_meas_custom::actions_taken_hook() = [f] {
            const std::function<void()> run = f; // the reset below destroys this closure
            kel_meas_custom::actions_taken_hook() = nullptr;
            run();
        };
    };
    m().add_item(max, 0, 0);
    once([&] { m().add_item(min, 0, 0); });
    kel_meas_custom* a = open_area();
    settle();
    EXPECT_EQ(tiles_of(a), (std::vector<std::uint8_t>{max, min})) << "added while the area opened";

    once([&] {
        m().remove_item(max, 0, 0);
        m().add_item(pk, 0, 0);
    });
    add(freq, 0, 0);
    settle();
    EXPECT_EQ(tiles_of(a), (std::vector<std::uint8_t>{min, freq, pk})) << "queued during an update pass";
    EXPECT_TRUE(m().take_actions().empty());
    kel_meas_custom::actions_taken_hook() = nullptr;
}

// Emptied (which queues no removals) and filled again before the area's next pass, as a setup
// load does: the area shows the new items only.
TEST_F(ResultAreaTest, AListEmptiedAndFilledAgainBetweenTwoPassesLeavesNoOldTile) {
    const std::uint8_t max = item_of("MAX"), min = item_of("MIN"), freq = item_of("FREQ"),
                       pk = item_of("PK_PK");
    kel_meas_custom* a = open_area();
    add(max, 0, 0);
    add(min, 0, 0);
    ASSERT_EQ(a->tiles().size(), 2u);
    m().clear_items();
    m().add_item(freq, 0, 0);
    m().add_item(pk, 0, 0);
    settle();
    std::vector<std::uint8_t> shown;
    for (const kel_meas_unit* t : a->tiles())
        shown.push_back(t->item);
    EXPECT_EQ(shown, (std::vector<std::uint8_t>{freq, pk}));
}

TEST_F(ResultAreaTest, DockAreaComesBackOnlyWhenSnapshotAndAreaAreOff) {
    open_area();
    EXPECT_EQ(dock_height(), 402);
    m().set_snap_is_on(true, true);  // turns the area's switch off
    kel_meas_snap::sync_window(gScreen());
    kel_meas_custom::sync_window(gScreen());
    settle();
    EXPECT_EQ(kel_meas_custom::get_instance(), nullptr);
    EXPECT_EQ(dock_height(), kel_meas_snap::kDockHeight) << "the snapshot keeps the area reduced";
    m().set_snap_is_on(false, true);
    kel_meas_snap::sync_window(gScreen());
    settle();
    EXPECT_EQ(dock_height(), 463);
}

// The snapshot's close button closes the snapshot alone: the result area it had taken the place
// of comes back with its tiles, in its reduced dock area. Without an area before it, or switched
// off rather than closed, nothing comes back.
TEST_F(ResultAreaTest, TheSnapshotsCloseButtonGivesTheAreaBack) {
    auto* monitor = new kel_meas_win_monitor(gScreen());
    const std::uint8_t freq = item_of("FREQ");
    const auto close_snapshot_by_its_button = [this] {
        kel_meas_snap* w = kel_meas_snap::get_instance();
        ASSERT_TRUE(w && w->close_btn && !hidden(w->close_btn));
        lv_event_send(w->close_btn->obj, LV_EVENT_CLICKED, nullptr);
        settle();
        settle();
        EXPECT_EQ(kel_meas_snap::get_instance(), nullptr);
    };
    m().set_meas_is_on(true, true);
    add(freq, 0, 0);
    settle();
    ASSERT_NE(kel_meas_custom::get_instance(), nullptr);
    m().set_snap_is_on(true, true);
    settle();
    ASSERT_NE(kel_meas_snap::get_instance(), nullptr);
    EXPECT_EQ(kel_meas_custom::get_instance(), nullptr) << "the snapshot takes the area's place";
    close_snapshot_by_its_button();
    kel_meas_custom* a = kel_meas_custom::get_instance();
    ASSERT_NE(a, nullptr) << "the area is back";
    ASSERT_EQ(a->tiles().size(), 1u);
    EXPECT_EQ(a->tiles()[0]->item, freq);
    EXPECT_EQ(dock_height(), 402);

    m().set_meas_is_on(false, true);
    settle();
    m().set_snap_is_on(true, true);
    settle();
    close_snapshot_by_its_button();
    EXPECT_EQ(kel_meas_custom::get_instance(), nullptr) << "no area before the snapshot: none after it";
    EXPECT_EQ(dock_height(), 463);

    m().set_meas_is_on(true, true);
    settle();
    m().set_snap_is_on(true, true);
    settle();
    m().set_snap_is_on(false, true);  // the measurement menu's snapshot switch
    settle();
    settle();
    EXPECT_EQ(kel_meas_custom::get_instance(), nullptr) << "switched off, the snapshot gives nothing back";
    monitor->close();
    settle();
}

TEST_F(ResultAreaTest, ADockedWindowFollowsTheAreaAsItOpensAndCloses) {
    auto* docked = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
    docked->drop(50);
    int16_t x, y, w, h;
    root_dock_cont->get_pos_size(&x, &y, &w, &h);
    ASSERT_EQ(x, 7 + 300);
    ASSERT_EQ(docked->get_height(), 463);
    open_area();
    EXPECT_EQ(docked->get_height(), 402) << "the docked window gives the result area its rows";
    m().set_meas_is_on(false, true);
    kel_meas_custom::sync_window(gScreen());
    settle();
    root_dock_cont->get_pos_size(&x, &y, &w, &h);
    EXPECT_EQ(h, 463);
    EXPECT_EQ(x, 7 + 300) << "the waveform area stays right of the docked window";
    EXPECT_EQ(w, 1006 - 300);
    EXPECT_EQ(docked->get_height(), 463);
    docked->close();
    settle();
}

// ---- Snapshot ----------------------------------------------------------------------------------

TEST_F(ResultAreaTest, SnapshotSourceChangeClearsAndRecolours) {
    MeasLibSources sources;
    sources.dc_source(0, 1.0);
    sources.dc_source(1, 2.0);
    m().set_snap_is_on(true, false);
    kel_meas_snap* w = kel_meas_snap::sync_window(gScreen());
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_EQ(w->get_width(), 1024);
    EXPECT_EQ(dock_height(), 230);
    measure_pass();
    EXPECT_EQ(text_of(w->cells[0]->value_label), "1.0000V");
    m().set_snap_src(1, true);
    settle();
    for (kel_meas_snap_unit* c : w->cells)
        EXPECT_EQ(c->value_shown, "---") << "item " << int(c->item);
    for (kel_meas_snap_unit* c : w->cells)
        EXPECT_EQ(c->name_colour, meas_source_colour(1));
    measure_pass();
    EXPECT_EQ(text_of(w->cells[0]->value_label), "2.0000V");
}

// All 39 cells lie on the screen, each name and value inside the window, the names read.
TEST_F(ResultAreaTest, SnapshotCellsFitTheScreenWithTheirNames) {
    m().set_snap_is_on(true, false);
    kel_meas_snap* w = kel_meas_snap::sync_window(gScreen());
    ASSERT_NE(w, nullptr);
    settle();
    lv_obj_update_layout(lv_scr_act());
    lv_area_t win;
    lv_obj_get_coords(w->obj, &win);
    for (kel_meas_snap_unit* c : w->cells) {
        SCOPED_TRACE(int(c->item));
        EXPECT_FALSE(text_of(c->name_label).empty());
        for (kel_label* l : {c->name_label, c->value_label}) {
            lv_area_t a;
            lv_obj_get_coords(l->obj, &a);
            EXPECT_GE(a.x1, win.x1);
            EXPECT_LE(a.x2, std::min<int>(win.x2, 1023));
        }
    }
}

TEST_F(ResultAreaTest, SnapshotCountItemsPrintAsIntegers) {
    const std::uint8_t count = item_of("RISE_EDGE_CNT"), max = item_of("MAX");
    EXPECT_EQ(kel_meas_snap_unit::value_text(count, 0, ""), "0");
    EXPECT_NE(kel_meas_snap_unit::value_text(max, 0, ""), "0");
    EXPECT_EQ(kel_meas_snap_unit::value_text(count, 12, ""), "12");
}

TEST_F(ResultAreaTest, SnapshotCopiesAreWholePasses) {
    MeasLibSources sources;
    sources.dc_source(0, 1.0);
    m().set_snap_src(0, false);
    m().set_snap_is_on(true, false);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            m().reset_snapshot_list();
            std::lock_guard<std::mutex> g(meas_engine_mutex());
            m().update_snapshot(true);
        }
    });
    const std::uint8_t max = item_of("MAX"), avg = item_of("AVG");
    int torn = 0, whole = 0;
    // Copies until the writer has finished a good number of passes.
    for (int i = 0; i < 1000000 && whole < 200; ++i) {
        const std::vector<MeasSnapshotEntry> list = m().get_snapshot_list();
        ASSERT_EQ(list.size(), static_cast<std::size_t>(MEAS_SNAPSHOT_COUNT));
        if (list[max].valid != list[avg].valid || (list[max].valid && std::fabs(list[max].value - 1.0f) > 1e-3f))
            torn++;
        whole += list[max].valid;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(whole, 0);
}

// ---- Time trend --------------------------------------------------------------------------------

struct AxisCase {
    const char* name;
    bool valid;
    float max, min;
    double first, last;
};

TEST_F(ResultAreaTest, TrendValueAxis) {
    const AxisCase cases[] = {
        {"varying", true, 2.0f, 1.4f, 2.0, 1.4},
        {"constant_positive", true, 5.0f, 5.0f, 6.5, 3.5},
        {"constant_negative_runs_down", true, -5.0f, -5.0f, -3.5, -6.5},
        {"constant_zero", true, 0, 0, 3, -3},
        {"no_record", false, 9, 1, 3, -3},
    };
    for (const AxisCase& c : cases) {
        MeasTrend t;
        t.valid = c.valid;
        t.first.value = c.max;
        t.second.value = c.min;
        const auto a = kel_meas_time_trend_win::axis_of(t);
        EXPECT_GT(a.step, 0) << c.name;
        EXPECT_NEAR(a.top - a.step, c.first, 1e-6) << c.name;
        EXPECT_NEAR(a.top - 7 * a.step, c.last, 1e-6) << c.name;
    }
}

TEST_F(ResultAreaTest, TrendWindowAxesAndClosing) {
    XControl* x = get_x_controller();
    x->set_time(0, false, false, 0);
    m().set_trend_is_on(MEAS_TREND_SLOT, true, false);
    kel_meas_time_trend_win::sync_window(MEAS_TREND_SLOT);
    kel_meas_time_trend_win* w = kel_meas_time_trend_win::find(MEAS_TREND_SLOT);
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_EQ(w->wave_win->sources(), std::vector<std::int16_t>{static_cast<std::int16_t>(MEAS_TREND_SLOT)});
    EXPECT_EQ(text_of(w->x_labels->get_label(4)), "0s");
    EXPECT_DOUBLE_EQ(std::stod(text_of(w->y_labels->get_label(0))), 3) << "no record: 3 down to -3";
    EXPECT_DOUBLE_EQ(std::stod(text_of(w->y_labels->get_label(6))), -3);
    EXPECT_NE(text_of(w->info_labels[0]).find(": ---"), std::string::npos);
    kel_meas_time_trend_win::sync_window(MEAS_TREND_SLOT);
    EXPECT_EQ(kel_meas_time_trend_win::find(MEAS_TREND_SLOT), w) << "on and open: nothing changes";
    w->close();
    settle();
    EXPECT_EQ(kel_meas_time_trend_win::find(MEAS_TREND_SLOT), nullptr);
    EXPECT_FALSE(m().get_trend_is_on(MEAS_TREND_SLOT));
}

// ---- Monitor -----------------------------------------------------------------------------------

TEST_F(ResultAreaTest, MonitorFollowsTheSwitchesFromAnyThread) {
    m().set_trend_is_on(MEAS_TREND_SLOT, true, false);
    auto* monitor = new kel_meas_win_monitor(gScreen());
    EXPECT_NE(kel_meas_time_trend_win::find(MEAS_TREND_SLOT), nullptr) << "trend on at start-up";
    std::thread remote([] { kel_meas_control::instance().set_snap_is_on(true, true); });
    remote.join();
    settle();
    EXPECT_NE(kel_meas_snap::get_instance(), nullptr);
    EXPECT_EQ(kel_meas_custom::get_instance(), nullptr);
    m().set_meas_is_on(true, true);
    settle();
    settle();
    EXPECT_EQ(kel_meas_snap::get_instance(), nullptr);
    EXPECT_NE(kel_meas_custom::get_instance(), nullptr);
    monitor->close();
}

int monitors_on_screen() {
    int n = 0;
    lv_obj_t* s = gScreen()->obj;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(s); i++) {
        auto* back = static_cast<kel_obj_backref*>(lv_obj_get_user_data(lv_obj_get_child(s, (int32_t)i)));
        if (back && dynamic_cast<kel_meas_win_monitor*>(back->owner))
            n++;
    }
    return n;
}

TEST_F(ResultAreaTest, MonitorComesFirstAfterTheBottomBar) {
    main_screen_parts& p = get_main_screen_parts();
    const main_screen_parts saved = p;
    int before_later = -1;
    p.cursor.create_result_monitor = [&](kel_obj*) { before_later = monitors_on_screen(); };
    connect_meas_windows();
    create_monitors_after_bar(p, gScreen());
    EXPECT_EQ(before_later, 1) << "the measurement monitor exists before the later monitors";
    p = saved;
    get_meas_app_links() = meas_app_links{};
}

} // namespace
} // namespace osc::test
