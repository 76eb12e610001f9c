// The timing-analysis window and setting page, the parameter windows, the result list with
// its monitor, and the information window and overlay, on the program's controller and
// analyzers with fake surroundings.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/acquire/AcqLinks.h"
#include "base/global_mutexes.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_inform.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param_export.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param_import.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_result_list.h"
#include "toolkit/lv_layout_check.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_result_monitor.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_setting.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/timing_analyze/kel_can_param_setting.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_table.h"
#include "widgets/kel_table_title.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"
#include "ui/10_3_inch/timing_analyze/timing_analyze_windows.h"
#include "ui/10_3_inch/dock/main_dock_links.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_txt.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"
#include "core/horizontal/x_scale_table.h"

namespace osc::test {
namespace {

// A main time base slow enough for scan mode, without roll.
struct ScanLinks : AcqLinks {
    int scale_index(int, bool) override { return kXScaleScanCeiling + 2; }
    bool roll_en() override { return false; }
};

class AnalysisWindows : public TimingUiTest {
protected:
    void SetUp() override {
        TimingUiTest::SetUp();
        root.write("/run/media/mmcblk0p8/storage/.keep", "");
        c->set_config(0, false);
        c->set_analyze_type(ANALYZE_IIC, false);
        c->set_stop_condition(ANALYZE_STOP_NONE, false);
        c->set_failnum(1, false);
        c->set_result_switch(ANALYZE_OFF, false);
        c->set_param_standard(0, false);
        c->model().analyze_state->set(ANALYZE_OFF, false);
        c->model().pause_state->set(0, false);
        c->model().stop_reach->set(0, false);
        kel_cursor_control::instance().init();
        previous_links = &acq_links();
    }
    void TearDown() override {
        set_acq_links(previous_links);
        if (kel_timing_analyze::instance())
            kel_timing_analyze::new_del_instance(nullptr);
        kel_analyze_param_export::close_open();
        kel_analyze_param_import::close_open();
        kel_analyze_inform::close_open();
        kel_analyze_inform_win::hide();
        settle();
        TimingUiTest::TearDown();
    }
    // One UI pass as the UI thread runs it: under "mtx_lvgl", taken before any cell's lock.
    void settle() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        TimingUiTest::settle();
    }
    kel_analyze_setting* setting_page() {
        kel_timing_analyze* w = kel_timing_analyze::instance();
        return w ? dynamic_cast<kel_analyze_setting*>(w->page) : nullptr;
    }
    static std::string text_of(kel_label* l) { return l && l->obj ? lv_label_get_text(l->obj) : ""; }
    static bool hidden(kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }
    static bool btn_disabled(kel_btn* b) { return b->disabled_overlay != nullptr; }
    // Each of the list table's eight column titles, with its column's width: it does not scroll
    // through its column and stands inside it; more(title, width) checks the rest.
    template <class More>
    static void expect_titles_in_their_columns(kel_table_title* t, More more) {
        const std::size_t first = t->header_labels.size() - 8;
        int column_x = 0;
        for (int i = 0; i < 8; ++i) {
            kel_label* title = t->header_labels[first + (std::size_t)i];
            const int width = t->get_header()->get_col_width((uint16_t)i);
            SCOPED_TRACE(text_of(title) + " in a column of " + std::to_string(width) + " px");
            EXPECT_NE(lv_label_get_long_mode(title->obj), LV_LABEL_LONG_SCROLL_CIRCULAR) << "scrolls through its column";
            EXPECT_GE(title->get_x(), column_x);
            EXPECT_LE(title->get_x() + title->get_width(), column_x + width);
            more(title, width);
            column_x += width;
        }
    }
    std::string storage(const std::string& name = "") { return root.host("/run/media/mmcblk0p8/storage/" + name); }
    void scan_mode() {
        set_acq_links(&scan);
        set_acquisition_stopped(false);
    }

    ScanLinks scan;
    AcqLinks* previous_links = nullptr;
};

TEST_F(AnalysisWindows, WindowTogglesAndNamesTheI2cStandardBesideTheLimitPage) {
    ASSERT_NE(kel_timing_analyze::new_del_instance(host), nullptr);
    settle();
    ASSERT_NE(setting_page(), nullptr);
    kel_timing_analyze* w = kel_timing_analyze::instance();
    EXPECT_TRUE(hidden(w->standard_value));

    IIC_Analyzer::instance()->set_speed(IIC_SPEED_FAST, false);
    c->set_config(1, true);
    w->show_page();
    settle();
    ASSERT_NE(dynamic_cast<kel_analyze_param*>(w->page), nullptr);
    EXPECT_FALSE(hidden(w->standard_value));
    EXPECT_EQ(text_of(w->standard_value), "Fast speed");
    c->set_analyze_type(ANALYZE_SPI, true);
    w->update_standard_label();
    EXPECT_TRUE(hidden(w->standard_value));
    EXPECT_TRUE(hidden(w->standard_caption));

    EXPECT_EQ(kel_timing_analyze::new_del_instance(host), nullptr);
    settle();
    EXPECT_EQ(kel_timing_analyze::instance(), nullptr);
}

TEST_F(AnalysisWindows, StopConditionAndStopReachedDriveTheControls) {
    kel_timing_analyze::new_del_instance(host);
    settle();
    kel_analyze_setting* p = setting_page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->fail_count->is_disabled());
    EXPECT_TRUE(p->total_count->is_disabled());
    pick(p->stop_condition, ANALYZE_STOP_FAIL);
    settle();
    EXPECT_EQ(c->get_stop_condition(), ANALYZE_STOP_FAIL);
    EXPECT_FALSE(p->fail_count->is_disabled());
    EXPECT_TRUE(p->total_count->is_disabled());
    pick(p->stop_condition, ANALYZE_STOP_NONE);
    settle();
    EXPECT_TRUE(p->fail_count->is_disabled());
    EXPECT_TRUE(p->total_count->is_disabled());

    // One failed pass with a fail limit of 1 stops the analysis; a limit of 2 releases it.
    struct FailingEngine : CountingEngine {
        int pass() override { return 1; }
        int result_state() override { return 2; }
    } failing;
    c->set_engine(ANALYZE_IIC, &failing);
    c->set_stop_condition(ANALYZE_STOP_FAIL, true);
    c->model().analyze_state->set(ANALYZE_ON, true);
    c->check_acquire();
    c->StartAnalyze();
    settle();
    ASSERT_EQ(c->get_stop_reach(), 1);
    EXPECT_TRUE(btn_disabled(p->run_btn));
    c->set_failnum(2, true);
    settle();
    EXPECT_EQ(c->get_stop_reach(), 0);
    EXPECT_FALSE(btn_disabled(p->run_btn));
    c->set_engine(ANALYZE_IIC, &engine);
}

TEST_F(AnalysisWindows, ScanAndRollLeaveBothSwitchesOffAndDisabled) {
    c->model().analyze_state->set(ANALYZE_ON, false);
    c->model().result_switch->set(ANALYZE_ON, false);
    kel_timing_analyze::new_del_instance(host);
    settle();
    kel_analyze_setting* p = setting_page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->analyze_switch->is_checked());
    scan_mode();
    p->update_page();
    EXPECT_FALSE(p->analyze_switch->is_checked());
    EXPECT_TRUE(p->analyze_switch->is_disabled());
    EXPECT_FALSE(p->result_switch->is_checked());
    EXPECT_TRUE(p->result_switch->is_disabled());
    EXPECT_TRUE(btn_disabled(p->run_btn));
}

TEST_F(AnalysisWindows, ExportWritesUniqueFilesInsideTheFolderOnly) {
    struct Case {
        const char* name;
        const char* prompt;
        const char* file; // expected new file, "" none
    };
    const Case cases[] = {
        {"", "MSG_NORMAL_NAME_EMPTY", ""},
        {"../x", "MSG_ERROR_INVALID_FILE", ""},
        {"sub/x", "MSG_ERROR_INVALID_FILE", ""},
        {"abc", "", "abc.csv"},
        {"abc", "", "abc_1.csv"},
    };
    for (const Case& k : cases) {
        kel_analyze_param_export* w = kel_analyze_param_export::open(host, ANALYZE_IIC);
        settle();
        w->path->set_text("Local");
        w->name->set_text(k.name);
        w->on_save_click();
        const std::string p = take_prompt();
        if (*k.prompt)
            EXPECT_EQ(p, prompt_text(k.prompt)) << k.name;
        if (*k.file) {
            EXPECT_TRUE(std::filesystem::exists(storage(k.file))) << k.file;
            EXPECT_EQ(kel_analyze_param_export::instance(), nullptr) << "a save returns to the analysis window";
        }
        kel_analyze_param_export::close_open();
        if (kel_timing_analyze::instance())
            kel_timing_analyze::new_del_instance(nullptr);
        settle();
    }
    EXPECT_FALSE(std::filesystem::exists(root.host("/run/media/mmcblk0p8/x.csv")));
    std::ifstream f(storage("abc.csv"));
    std::string title;
    std::getline(f, title);
    EXPECT_NE(title.find("IIC Params"), std::string::npos);
}

TEST_F(AnalysisWindows, CanTypeShowsTheCanPageAndWritesTheCanFile) {
    c->set_analyze_type(ANALYZE_CAN, false);
    auto* page = new kel_analyze_param(host);
    settle();
    EXPECT_NE(dynamic_cast<kel_can_param_setting*>(page->limits), nullptr);
    CAN_Analyzer::instance()->set_dominant_max(9.0, false);
    page->default_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_DOUBLE_EQ(CAN_Analyzer::instance()->get_dominant_max(), 4.5);
    EXPECT_EQ(c->get_param_standard(), 1);

    kel_analyze_param_export* w = kel_analyze_param_export::open(host, page->type);
    page->close();
    settle();
    w->path->set_text("Local");
    w->name->set_text("bus");
    w->on_save_click();
    std::ifstream f(storage("bus.csv"));
    std::string title;
    std::getline(f, title);
    EXPECT_NE(title.find("CAN Params"), std::string::npos) << title;
}

TEST_F(AnalysisWindows, ImportRefusesWhatIsNoParameterFile) {
    root.write("/run/media/mmcblk0p8/storage/abc.CSV", "IIC Params\n");
    struct Case {
        const char* shown;
        const char* prompt;
    };
    const Case cases[] = {
        {"Local:/abc.CSV", "MSG_ERROR_INVALID_FILE"},
        {"Local", "MSG_WARNING_ANALYZE_NO_FILE"},
        {"Local:/none.csv", "MSG_ERROR_PATH_NOT_EXIST"},
    };
    for (const Case& k : cases) {
        kel_analyze_param_import* w = kel_analyze_param_import::open(host, ANALYZE_IIC);
        settle();
        w->path->set_text(k.shown);
        w->on_load_click();
        EXPECT_EQ(take_prompt(), prompt_text(k.prompt)) << k.shown;
        EXPECT_EQ(kel_analyze_param_import::instance(), w) << "the window stays";
        kel_analyze_param_import::close_open();
        settle();
    }
    // A written file reads back and marks the limits as loaded.
    IIC_Analyzer::instance()->save_params(storage("lim.csv").c_str());
    kel_analyze_param_import* w = kel_analyze_param_import::open(host, ANALYZE_IIC);
    settle();
    w->path->set_text("Local:/lim.csv");
    w->on_load_click();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_LOAD_SUCCESS"));
    EXPECT_EQ(c->get_param_standard(), 1);
}

TEST_F(AnalysisWindows, ResetTypeUsesTheResetAnalyzersFile) {
    c->set_analyze_type(ANALYZE_RESET, false);
    kel_analyze_param_export* w = kel_analyze_param_export::open(host, ANALYZE_RESET);
    settle();
    w->path->set_text("Local");
    w->name->set_text("rst");
    w->on_save_click();
    std::ifstream f(storage("rst.csv"));
    std::string title;
    std::getline(f, title);
    EXPECT_NE(title.find("Reset Params"), std::string::npos) << title;
}

TEST_F(AnalysisWindows, ResultMonitorFollowsTheSwitchOutsideScanAndRoll) {
    auto* m = new kel_analyze_result_monitor(host);
    c->set_result_switch(ANALYZE_ON, true);
    settle();
    ASSERT_NE(kel_analyze_result_monitor::open_list(), nullptr);
    c->set_result_switch(ANALYZE_OFF, true);
    settle();
    EXPECT_EQ(kel_analyze_result_monitor::open_list(), nullptr);

    scan_mode();
    c->set_result_switch(ANALYZE_ON, true);
    settle();
    EXPECT_EQ(kel_analyze_result_monitor::open_list(), nullptr);
    set_acq_links(previous_links);
    get_acquire_controller()->set_acq_status(ACQ_STATUS_AUTO, true);
    settle();
    ASSERT_NE(kel_analyze_result_monitor::open_list(), nullptr) << "back when leaving scan mode";
    EXPECT_EQ(c->get_result_switch(), 1);
    c->set_result_switch(ANALYZE_OFF, true);
    settle();
    m->close();
}

// The SPI list docked beside the main waveform window: every column title reads whole and still
// inside its own column, none scrolls through it or runs into its neighbour.
TEST_F(AnalysisWindows, ResultListColumnTitlesReadWholeInTheDockedPane) {
    c->set_analyze_type(ANALYZE_SPI, false);
    const uint16_t weights[8] = {2, 3, 3, 3, 3, 3, 3, 2};
    auto* l = new kel_analyze_result_list("ANALYZE_TABLE_SPI", weights, true);
    // The pane the dock gives it beside the main waveform window: the right half of the area.
    l->set_size(503, 463);
    l->layout_changed_handle();
    settle();
    lv_obj_update_layout(lv_scr_act());
    expect_titles_in_their_columns(l->table->get_table(),
                                   [](kel_label* title, int width) { EXPECT_LT(title->get_text_width(), width); });
    l->close();
    settle();
}

// The I2C list docked in a quarter of a waveform area that a float docked at its left has
// narrowed (Analysis info dragged onto the top bar with an XY pane above the list): columns of
// about 51 px, where "Param.Max" is wider than its column even at the body's size. The titles
// read whole on two lines of the header row, none scrolls through its column cut mid-letter
// into its neighbour ("ram.Maram.Mi"), none breaks inside a word.
TEST_F(AnalysisWindows, ResultListColumnTitlesReadWholeInANarrowedQuarterPane) {
    c->set_analyze_type(ANALYZE_IIC, false);
    const uint16_t weights[8] = {2, 3, 3, 3, 3, 3, 3, 2};
    auto* l = new kel_analyze_result_list("ANALYZE_TABLE_IIC", weights, true);
    for (const auto& [w, h] : {std::pair<int16_t, int16_t>{393, 231}, std::pair<int16_t, int16_t>{503, 231}}) {
        SCOPED_TRACE("pane " + std::to_string(w) + " x " + std::to_string(h));
        l->set_size(w, h);
        l->layout_changed_handle();
        settle();
        lv_obj_update_layout(lv_scr_act());
        for (const auto& f : lv_layout_check(l->obj, lv_area_t{0, 0, 1023, 599}))
            EXPECT_TRUE(f.kind != lv_layout_fault_kind::scrolls && f.kind != lv_layout_fault_kind::overlap &&
                        f.kind != lv_layout_fault_kind::cut && f.kind != lv_layout_fault_kind::clipped)
                << lv_layout_fault_line(f);
        kel_table_title* t = l->table->get_table();
        expect_titles_in_their_columns(t, [t](kel_label* title, int) {
            // Each line of the title ends at a word's end: the text wraps at its break characters.
            // Its last line stands above the body, which is laid over the header row's foot.
            const std::string text = text_of(title);
            const lv_font_t* font = lv_obj_get_style_text_font(title->obj, LV_PART_MAIN);
            lv_point_t size;
            lv_txt_get_size(&size, text.c_str(), font, 0, 0, title->get_width(), LV_TEXT_FLAG_NONE);
            EXPECT_GE(title->get_y(), 0);
            EXPECT_LE(title->get_y() + size.y, t->get_body()->get_y()) << "its last line under the body";
            for (std::size_t at = 0; at < text.size();) {
                const uint32_t n = _lv_txt_get_next_line(text.c_str() + at, font, 0, title->get_width(),
                                                         LV_TEXT_FLAG_NONE);
                ASSERT_GT(n, 0u);
                at += n;
                EXPECT_TRUE(at == text.size() || std::string(" ,.;:-_").find(text[at - 1]) != std::string::npos)
                    << "breaks inside a word at " << at;
            }
        });
    }
    l->close();
    settle();
}

// Docked short (beside and under other panes over a waveform area the measurement strip
// shortened) the list has no room for its table's header: the table is not shown rather than
// cut at the pane's foot, and shows again when the pane grows.
TEST_F(AnalysisWindows, ResultListDockedShortCutsNoTableHeader) {
    c->set_analyze_type(ANALYZE_IIC, false);
    const uint16_t weights[8] = {2, 3, 3, 3, 3, 3, 3, 2};
    auto* l = new kel_analyze_result_list("ANALYZE_TABLE_IIC", weights, true);
    for (int16_t h : {int16_t(463), int16_t(120), int16_t(90), int16_t(231)}) {
        l->set_size(503, h);
        l->layout_changed_handle();
        settle();
        lv_obj_update_layout(lv_scr_act());
        for (const auto& f : lv_layout_check(l->obj, lv_area_t{0, 0, 1023, 599}))
            EXPECT_NE(f.kind, lv_layout_fault_kind::clipped) << "height " << h << ": " << lv_layout_fault_line(f);
    }
    EXPECT_FALSE(lv_obj_has_flag(l->container->obj, LV_OBJ_FLAG_HIDDEN)) << "room again for the table";
    l->close();
    settle();
}

TEST_F(AnalysisWindows, ResultListColoursStatusCellsAndCanTakesItsOwnEntries) {
    EXPECT_EQ(analyze_rows_per_page(304), 6);
    EXPECT_EQ(analyze_rows_per_page(303), 5);

    std::vector<stAnalyzeResultItem> rows = CAN_Analyzer::instance()->get_result_rows();
    rows[0].Status = "Pass";
    rows[0].Value = "1.000000e+00";
    rows[1].Status = "Fail";
    CAN_Analyzer::instance()->store_result(rows, 2);
    c->set_analyze_type(ANALYZE_CAN, false);
    const uint16_t weights[8] = {2, 3, 3, 3, 3, 3, 3, 2};
    auto* l = new kel_analyze_result_list("ANALYZE_TABLE_CAN", weights, false);
    settle();
    EXPECT_EQ(l->cell_color(0 * 8 + 7), 0xFF00FF00u);
    EXPECT_EQ(l->cell_color(1 * 8 + 7), 0xFFFF0000u);
    EXPECT_EQ(l->cell_color(2 * 8 + 7), 0xFFFFFFFFu);
    EXPECT_EQ(l->cell_color(0 * 8 + 6), 0xFFFFFFFFu) << "a value keeps its colour";
    EXPECT_STREQ(l->table->get_cell_text(0, 7), "Pass");
    EXPECT_EQ(text_of(l->result_caption), "Result:");
    EXPECT_EQ(l->standard, nullptr);
    l->close();
    CAN_Analyzer::instance()->clear();
    settle();
}

TEST_F(AnalysisWindows, TappedRowsPutCursorsOnTheirSourcesOnAHeldRecord) {
    std::vector<stAnalyzeResultItem> rows = IIC_Analyzer::instance()->get_result_rows();
    IIC_Analyzer::instance()->store_result(rows, 1);
    const uint16_t weights[8] = {2, 3, 3, 3, 3, 3, 3, 2};
    auto* l = new kel_analyze_result_list("ANALYZE_TABLE_IIC", weights, true);
    settle();
    kel_cursor_control& cc = kel_cursor_control::instance();
    cc.set_channel_sel(1u << 3, false);

    stAnalyzeParamPosition level;
    level.found = 1;
    level.kind = 1;
    level.source_a = 0;
    level.source_b = 1;
    level.first = 2.5;
    level.second = 0.4;
    l->positions = {level};
    l->table->set_selected_row(0);
    l->on_row_selected();
    EXPECT_EQ(cc.get_channel_sel(), 1u << 3) << "nothing happens while the analysis is not on a held record";

    set_acquisition_stopped(true);
    c->set_analyze_state(1, true); // started on a stopped acquisition: the record is held
    ASSERT_TRUE(c->is_data_held());
    l->on_row_selected();
    EXPECT_EQ(cc.get_channel_sel(), (1u << 3) | 0x3u) << "a level row adds its sources";

    stAnalyzeParamPosition time = level;
    time.kind = 0;
    time.source_b = 4; // a clock row without CS: both cursors on the clock line
    time.first = 100;
    time.second = 300;
    time.first_time = 1e6;
    time.second_time = 3e6;
    l->positions = {time};
    l->on_row_selected();
    EXPECT_EQ(cc.get_channel_sel(), 0x1u) << "a time row selects exactly its sources, never a math channel";
    l->close();
    IIC_Analyzer::instance()->clear();
    settle();
}

TEST_F(AnalysisWindows, InformationWindowFollowsTheAnalysisAndPausesWhenClosed) {
    auto* m = new kel_analyze_inform_monitor(host);
    scan_mode();
    c->model().analyze_state->set(ANALYZE_ON, true);
    settle();
    EXPECT_EQ(kel_analyze_inform::instance(), nullptr) << "closed in scan mode";
    set_acq_links(previous_links);
    m->refresh();
    settle();
    kel_analyze_inform* w = kel_analyze_inform::instance();
    ASSERT_NE(w, nullptr);

    c->model().pause_state->set(0, false);
    w->on_close();
    w->close();
    settle();
    EXPECT_EQ(c->get_pause_state(), 1);
    m->refresh();
    settle();
    w = kel_analyze_inform::instance();
    ASSERT_NE(w, nullptr);
    w->on_close();
    w->close();
    settle();
    EXPECT_EQ(c->get_pause_state(), 1) << "closing while paused changes nothing";
    m->close();
}

// The analysis switch of the settings window opens the information window at the screen's left,
// over the settings window's captions ("Type", "Stop condition"): it opens behind the settings
// window, which stays in front while it is open.
TEST_F(AnalysisWindows, InformationWindowOpensBehindTheSettingsWindow) {
    auto* m = new kel_analyze_inform_monitor(gScreen());
    ASSERT_NE(kel_timing_analyze::new_del_instance(gScreen()), nullptr);
    c->set_analyze_type(ANALYZE_SPI, true);
    settle();
    c->model().analyze_state->set(ANALYZE_ON, true);
    settle();
    m->refresh();
    settle();
    kel_analyze_inform* info = kel_analyze_inform::instance();
    kel_timing_analyze* w = kel_timing_analyze::instance();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(w, nullptr);
    lv_obj_update_layout(lv_scr_act());
    lv_area_t over;
    lv_obj_get_coords(info->obj, &over);
    int met = 0;
    std::vector<lv_obj_t*> todo{w->obj};
    while (!todo.empty()) {
        lv_obj_t* o = todo.back();
        todo.pop_back();
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); i++)
            todo.push_back(lv_obj_get_child(o, (int32_t)i));
        lv_area_t box, common;
        lv_obj_get_coords(o, &box);
        if (!lv_obj_check_type(o, &lv_label_class) || lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN) ||
            !_lv_area_intersect(&common, &box, &over))
            continue;
        met++;
        EXPECT_GT(lv_obj_get_index(w->obj), lv_obj_get_index(info->obj))
            << "\"" << lv_label_get_text(o) << "\" under the information window";
    }
    EXPECT_GT(met, 0) << "the information window lies over captions of the settings window";
    kel_analyze_inform::close_open();
    kel_timing_analyze::new_del_instance(nullptr);
    m->close();
    settle();
}

TEST_F(AnalysisWindows, OverlayMovesWhenShownTwiceAndKeepsItsVerdictWithoutOne) {
    kel_analyze_inform_win* o = kel_analyze_inform_win::show(host, 20, 300);
    settle();
    EXPECT_EQ(text_of(o->values[3]), "---");
    EXPECT_EQ(kel_analyze_inform_win::show(host, 40, 200), o);
    o->update_layout();
    EXPECT_EQ(o->get_x(), 40);
    EXPECT_EQ(o->get_y(), 200);
    o->refresh();
    EXPECT_EQ(text_of(o->values[3]), "---") << "no verdict yet";
    kel_analyze_inform_win::hide();
    settle();
    EXPECT_EQ(kel_analyze_inform_win::instance(), nullptr);
}

// The main waveform window hands itself to its dock links when it is built; the analysis's
// links make it an observer of the analysis state, so that a start or stop refreshes it.
TEST_F(AnalysisWindows, TheMainWindowsDockLinksObserveTheAnalysisState) {
    const timing_analyze_dock_links l = timing_analyze_dock_program_links();
    ASSERT_TRUE(l.bind_analyze_state);
    l.bind_analyze_state(host);
    const std::vector<kel_obj*> seen = c->model().analyze_state->observers();
    EXPECT_NE(std::find(seen.begin(), seen.end(), host), seen.end());
    c->model().analyze_state->unbind(host);
}

} // namespace
} // namespace osc::test
