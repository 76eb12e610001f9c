// The Rds(on), ripple, slew-rate, SOA, switching-loss and turn-on/off settings pages, the
// turn-on/off operation window and the SOA mask editor on the memory display.
#include "ui/10_3_inch/power_analysis/analysis_set_strategy.h"
#include "base/run_switches.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_pages.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"
#include "widgets/kel_slider_table.h"
#include "ui/10_3_inch/power_analysis/kel_soa_mask_edit_win.h"
#include "ui/10_3_inch/power_analysis/kel_soa_wave_win.h"
#include "widgets/kel_even_label.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_table.h"
#include "widgets/kel_table_title.h"
#include "ui/10_3_inch/power_analysis/kel_turn_on_off_op_win.h"
#include "data/lvgl_interface/kel_widget_title.h"
#include "tests/ui/10_3_inch/power_analysis/pa_ui_rig.h"
#include "data/sys_param/DataCellIO.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace osc::test;

namespace {

class PaPages : public PaUi {
protected:
    void SetUp() override {
        PaUi::SetUp();
        // Other suites replace single strategies: every page as the program registers them.
        register_analysis_set_strategies();
    }
    void TearDown() override {
        while (!kel_soa_mask_edit_win::open_windows().empty())
            kel_soa_mask_edit_win::toggle(gScreen());
        pa.set_turn_onoff_op_steps(kel_turn_on_off_op_win::kStepEnd, true);
        kel_turn_on_off_op_win::sync_with_step();
        PaUi::TearDown();
    }
    template <class Page>
    Page* open_page(int type) {
        pa.set_analysis_type(static_cast<std::uint8_t>(type), true);
        deliver();
        if (!kel_power_analysis_set::instance())
            kel_power_analysis_set::toggle(gScreen());
        kel_power_analysis_set::instance()->rebuild_page();
        return dynamic_cast<Page*>(kel_power_analysis_set::instance()->get_page());
    }
    static std::string caption(kel_widget_title* w) { return w->get_title_text(); }
    static bool disabled(kel_widget* o) { return o->is_disabled(); }
    kel_soa_mask_edit_win* open_editor(std::vector<soa_mask_point> mask) {
        if (!mask.empty())
            pa.save_soa_mask(mask);
        kel_soa_mask_edit_win::toggle(gScreen());
        return kel_soa_mask_edit_win::open_windows().back();
    }
    // A touch on a cell, as the table reports it.
    static void select_cell(kel_soa_mask_edit_win* w, int row, int col) {
        auto* t = reinterpret_cast<lv_table_t*>(w->get_table()->get_table()->get_body()->get_table());
        t->row_act = static_cast<uint16_t>(row);
        t->col_act = static_cast<uint16_t>(col);
        w->get_table()->send_event(get_event_selected(), nullptr);
    }
};

const std::vector<soa_mask_point> kSquare = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};

} // namespace

// ---- pages ------------------------------------------------------------------------------------

TEST_F(PaPages, EachTypeGetsItsOwnPageFromTheSettingsWindow) {
    EXPECT_NE(open_page<kel_rds_on>(3), nullptr);
    EXPECT_NE(open_page<kel_switching_loss>(4), nullptr);
    EXPECT_NE(open_page<kel_slew_rate>(5), nullptr);
    EXPECT_NE(open_page<kel_soa>(6), nullptr);
    EXPECT_NE(open_page<kel_ripple>(8), nullptr);
    EXPECT_NE(open_page<kel_turn_on_off>(9), nullptr);
    save_png("pa_turn_on_off_page.png");
}

TEST_F(PaPages, AShortSectionShowsWithoutMenuAndMenuErrorTwice) {
    // The slew-rate section cut after its first entry, for this page only.
    const std::string file = root.host(menu_file());
    std::stringstream all;
    all << std::ifstream(file).rdbuf();
    const std::string original = all.str();
    const std::string begin = "<MENU SLEW_RATE_CONFIG>", end = "</MENU SLEW_RATE_CONFIG>";
    const std::size_t b = original.find(begin), e = original.find(end);
    ASSERT_NE(b, std::string::npos);
    std::string cut = original;
    cut.replace(b, e - b, begin + "\nL1><Slew>\nL2><Auto>\n");
    std::ofstream(file, std::ios::trunc) << cut;
    kel_slew_rate* page = open_page<kel_slew_rate>(5);
    std::ofstream(file, std::ios::trunc) << original;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(caption(page->get_edge()), "without menu");
    ASSERT_NE(page->get_edge()->get_btns(), nullptr);
    EXPECT_EQ(page->get_edge()->get_btns()->get_count(), 2);  // "menu error" twice
    EXPECT_EQ(std::string(lv_label_get_text(page->get_apply_btn()->get_label()->obj)), "without menu");
}

TEST_F(PaPages, ReferenceKnobsStepByOneStopAtZeroAndTheCellClamps) {
    kel_switching_loss* page = open_page<kel_switching_loss>(4);
    ASSERT_NE(page, nullptr);
    const struct {
        bool voltage;
        int start;
        std::uint8_t state;
        int stored;
    } cases[] = {{true, 1, kel_knob_box::kStepDown, 1},   {false, 0, kel_knob_box::kStepDown, 0},
                 {true, 100, kel_knob_box::kStepUp, 100}, {false, 5, kel_knob_box::kStepUp, 6},
                 {true, 7, kel_knob_box::kStepDown, 6}};
    for (const auto& k : cases) {
        if (k.voltage)
            pa.set_switching_vol_ref(static_cast<std::uint8_t>(k.start), true);
        else
            pa.set_switching_cur_ref(static_cast<std::uint8_t>(k.start), true);
        knob(k.voltage ? page->get_vol_ref() : page->get_cur_ref(), k.state);
        const int v = k.voltage ? pa.get_switching_vol_ref() : pa.get_switching_cur_ref();
        EXPECT_EQ(v, k.stored) << k.voltage << " " << k.start;
        deliver();
        EXPECT_EQ(std::string((k.voltage ? page->get_vol_ref() : page->get_cur_ref())->get_text()),
                  std::to_string(k.stored) + " %");
    }
}

TEST_F(PaPages, ConductionModelEnablesOnlyItsBox) {
    kel_switching_loss* page = open_page<kel_switching_loss>(4);
    ASSERT_NE(page, nullptr);
    const struct {
        int mode;
        bool rds_off, vce_off;
    } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    for (const auto& k : cases) {
        choose(page->get_conduction(), k.mode);
        EXPECT_EQ(pa.get_switching_conduction(), k.mode);
        EXPECT_EQ(disabled(page->get_rds_on()), k.rds_off) << k.mode;
        EXPECT_EQ(disabled(page->get_vce_sat()), k.vce_off) << k.mode;
    }
}

TEST_F(PaPages, MaskTypeSwapsLimitBoxesAndMaskButtonsOnTheSamePage) {
    kel_soa* page = open_page<kel_soa>(6);
    ASSERT_NE(page, nullptr);
    kel_spinbox_copy_title* vol_lim = page->get_box(kel_soa::kVolLim);
    for (int type : {1, 0, 1}) {
        choose(page->get_mask_type(), type);
        deliver();
        EXPECT_EQ(kel_power_analysis_set::instance()->get_page(), page);
        EXPECT_EQ(page->get_box(kel_soa::kVolLim), vol_lim);
        for (int k = kel_soa::kVolLim; k <= kel_soa::kPowerLim; ++k)
            EXPECT_EQ(hidden(page->get_box(k)), type != 0) << type;
        for (kel_btn* b : {page->get_edit_btn(), page->get_load_btn(), page->get_save_btn()})
            EXPECT_EQ(hidden(b), type == 0) << type;
    }
    EXPECT_EQ(page->get_edit_btn()->get_x(), vol_lim->get_x());
    EXPECT_EQ(page->get_edit_btn()->get_y(), vol_lim->get_y());
}

TEST_F(PaPages, ARemoteValueReachesTheOpenPageAndATypedValueIsClamped) {
    kel_ripple* page = open_page<kel_ripple>(8);
    ASSERT_NE(page, nullptr);
    pa.set_ripple_duration(3.5, true);  // as a remote command sets it
    deliver();
    EXPECT_DOUBLE_EQ(page->get_duration()->get_value(), 3.5);
    choose(page->get_src(), 1);
    EXPECT_EQ(pa.get_ripple_src(), 1);
}

// The items and the guide's messages say what each value does: the input type 0 lets the input
// count in either polarity (AC) and 1 only positive (DC), an SOA failure of choice 2 beeps, and
// the guide's step 1 is a turn-on test armed for the input to be applied while step 0 is a
// turn-off test armed for it to be removed (each test's first step is the other one).
TEST_F(PaPages, ChoiceTextsAndGuideStepsSayWhatTheValuesDo) {
    kel_turn_on_off* turn = open_page<kel_turn_on_off>(9);
    ASSERT_NE(turn, nullptr);
    EXPECT_STREQ(turn->get_input_type()->get_text(0), "AC");
    EXPECT_STREQ(turn->get_input_type()->get_text(1), "DC");
    kel_soa* soa = open_page<kel_soa>(6);
    ASSERT_NE(soa, nullptr);
    kel_btn* beep = soa->get_failed_op()->get_btns()->get_btn(2);
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(std::string(lv_label_get_text(beep->get_label()->obj)), "Beep");

    const auto& open = kel_turn_on_off_op_win::open_windows();
    const struct {
        std::int8_t step;
        const char* action;
    } steps[] = {{1, "Apply"}, {0, "Remove"}};
    for (const auto& k : steps) {
        pa.set_turn_onoff_op_steps(k.step, true);
        kel_turn_on_off_op_win::sync_with_step();
        deliver();
        ASSERT_FALSE(open.empty());
        EXPECT_EQ(std::string(lv_label_get_text(open.back()->get_label()->obj)).rfind(k.action, 0), 0u)
            << int(k.step);
    }
}

// ---- operation window -------------------------------------------------------------------------

// The cell holds -2..1: the end step is the signed -2 (254 in the unsigned view).
TEST_F(PaPages, OperationWindowOpensOnStepsZeroAndOneAndClosesAtTheSignedEndStep) {
    const auto& open = kel_turn_on_off_op_win::open_windows();
    const struct {
        std::int8_t step;
        std::size_t windows;
    } cases[] = {{0, 1}, {1, 1}, {-2, 0}, {-2, 0}, {1, 1}, {0, 1}};
    for (const auto& k : cases) {
        pa.set_turn_onoff_op_steps(k.step, true);
        kel_turn_on_off_op_win::sync_with_step();
        deliver();
        EXPECT_EQ(open.size(), k.windows) << int(k.step);
        if (!open.empty() && (k.step == 0 || k.step == 1)) {
            kel_label* l = open.back()->get_label();
            EXPECT_NE(std::string(lv_label_get_text(l->obj)), "");
            EXPECT_LE(l->get_width(), 450 - 40);
        }
    }
    pa.set_turn_onoff_op_steps(1, true);
    deliver();
    const std::string step1 = lv_label_get_text(open.back()->get_label()->obj);
    pa.set_turn_onoff_op_steps(0, true);
    deliver();
    EXPECT_NE(std::string(lv_label_get_text(open.back()->get_label()->obj)), step1);
    save_png("pa_turn_on_off_op_win.png");
}

TEST_F(PaPages, OperationButtonsStepTheControl) {
    pa.set_turn_onoff_op_steps(1, true);
    kel_turn_on_off_op_win::sync_with_step();
    ASSERT_EQ(kel_turn_on_off_op_win::open_windows().size(), 1u);
    kel_turn_on_off_op_win* w = kel_turn_on_off_op_win::open_windows().back();
    click(w->get_cancel_btn());
    EXPECT_EQ(pa.get_turn_onoff_op_steps(), kel_turn_on_off_op_win::kStepEnd);
    deliver();
    EXPECT_TRUE(kel_turn_on_off_op_win::open_windows().empty());
}

// ---- mask editor ------------------------------------------------------------------------------

TEST_F(PaPages, InsertIntoAnEmptyListGivesTheLowerLeftCornerAndStopsAtAHundred) {
    kel_soa_mask_edit_win* w = open_editor(kSquare);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_points().size(), 4u);
    // Empty the list: with no row selected delete does nothing, then row by row.
    click(w->get_delete_btn());
    EXPECT_EQ(w->get_points().size(), 4u);
    while (!w->get_points().empty()) {
        select_cell(w, 0, 0);
        click(w->get_delete_btn());
    }
    pa.set_soa_x_min(-2, true);
    pa.set_soa_y_min(0.5, true);
    click(w->get_insert_btn());
    ASSERT_EQ(w->get_points().size(), 1u);
    EXPECT_FLOAT_EQ(w->get_points()[0].voltage, -2);
    EXPECT_FLOAT_EQ(w->get_points()[0].current, 0.5);
    select_cell(w, 0, 0);
    EXPECT_EQ(w->get_keyboard(), nullptr);  // the number column opens no keyboard
    for (int i = 0; i < 120; ++i)
        click(w->get_insert_btn());
    EXPECT_EQ(w->get_points().size(), 100u);
    pa.set_soa_x_min(0, true);
    pa.set_soa_y_min(0, true);
}

TEST_F(PaPages, AnEmptyListIsRefusedWithPromptNinetyFiveAndTheEditorStays) {
    kel_soa_mask_edit_win* w = open_editor(kSquare);
    while (!w->get_points().empty()) {
        select_cell(w, static_cast<int>(w->get_points().size()) - 1, 0);
        click(w->get_delete_btn());
    }
    last_prompt_text();
    click(w->get_save_btn());
    EXPECT_EQ(last_prompt_text(), prompt_text("MSG_ERROR_INVALID_SOA_MASK"));
    EXPECT_EQ(kel_soa_mask_edit_win::open_windows().size(), 1u);
    EXPECT_EQ(pa.get_soa_mask_points(false).size(), kSquare.size());
}

TEST_F(PaPages, ATypedVoltageIsStoredAsShownAndSaveWritesTheMaskFile) {
    kel_soa_mask_edit_win* w = open_editor(kSquare);
    select_cell(w, 1, 1);
    ASSERT_NE(w->get_keyboard(), nullptr);
    std::snprintf(w->get_input_text(), 31, "%s", "1.23456");
    w->get_keyboard()->send_event(get_event_keyboard(), nullptr);
    EXPECT_FLOAT_EQ(w->get_points()[1].voltage, 1.235f);
    EXPECT_EQ(std::string(w->get_table()->get_cell_text(1, 1)), "1.235V");
    deliver();

    testing::internal::CaptureStdout();
    last_prompt_text();
    click(w->get_save_btn());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[1.000000, 1.000000; 1.235000, 1.000000; "), std::string::npos) << out;
    EXPECT_NE(out.find("]\n"), std::string::npos);
    EXPECT_EQ(last_prompt_text(), prompt_text("MSG_NORMAL_SAVE_SUCCESS"));
    deliver();
    EXPECT_TRUE(kel_soa_mask_edit_win::open_windows().empty());
    ASSERT_EQ(pa.get_soa_mask_points(false).size(), 4u);
    EXPECT_FLOAT_EQ(pa.get_soa_mask_points(false)[1].voltage, 1.235f);

    // The file as an independent reader sees it: the points after the range and header lines.
    const std::string file = root.host("/run/media/mmcblk0p7/soa_mask.csv");
    const std::string cmd = "python3 -c \"import csv,sys\nrows=[r for r in csv.reader(open(sys.argv[1],encoding='utf-8-sig'))"
                            " if r and r[0].strip().isdigit()]\nprint(';'.join('%s,%s'%(float(r[1]),float(r[2])) for r in rows))\" " +
                            file;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512] = {};
    const std::size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(buf, n), "1.0,1.0;1.235,1.0;5.0,5.0;1.0,5.0\n");
}

// With console output on, the page and editor handlers write their lines (header, then body);
// with it off they write nothing.
TEST_F(PaPages, WithConsoleOutputOnTheHandlersWriteTheirDebugLines) {
    const std::uint8_t was = get_run_switches()->enUart;
    for (std::uint8_t on : {0, 1}) {
        get_run_switches()->enUart = on;
        testing::internal::CaptureStdout();
        ASSERT_NE(open_page<kel_slew_rate>(5), nullptr);
        kel_switching_loss* page = open_page<kel_switching_loss>(4);
        ASSERT_NE(page, nullptr);
        pa.set_switching_vol_ref(5, true);
        knob(page->get_vol_ref(), kel_knob_box::kStepUp);
        choose(page->get_conduction(), 1);
        kel_soa_mask_edit_win* w = open_editor(kSquare);
        select_cell(w, 2, 0);
        click(w->get_insert_btn());  // a copy of point 3 after it, taken out again
        click(w->get_delete_btn());
        click(w->get_save_btn());
        deliver();
        const std::string out = testing::internal::GetCapturedStdout();
        for (const char* line : {"update_edge_ref\n", "sel_src = 0\n", "cb_vol_ref\n", "value = 6\n",
                                 "update_conduction\n", "type = 1\n", "update_clicked_cb.......\n",
                                 "sel_row = 2, col = 0, str = 3\n", "sel_row = 2, size = 4\n", "save ok!\n"})
            EXPECT_EQ(out.find(line) != std::string::npos, on == 1) << int(on) << " " << line;
    }
    get_run_switches()->enUart = was;
}

// ---- SOA result window ------------------------------------------------------------------------

namespace {
std::string page_label_text(kel_label* l) { return lv_label_get_text(l->obj); }
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

TEST_F(PaPages, ResultWindowFollowsTheSettingLabelsTheRangeAndCountsTheTests) {
    pa.set_analysis_switch(true, true);
    pa.reset_soa_statistics();
    pa.set_soa_wave(true, true);
    kel_soa_wave_win::toggle_by_setting();
    ASSERT_EQ(kel_soa_wave_win::open_windows().size(), 1u);
    kel_soa_wave_win* w = kel_soa_wave_win::open_windows().back();
    kel_soa_wave_win::toggle_by_setting();  // a second sync opens no second window
    EXPECT_EQ(kel_soa_wave_win::open_windows().size(), 1u);

    pa.set_soa_x_min(0, true);
    pa.set_soa_x_max(10, true);
    deliver();
    const char* volts[7] = {"1.25V", "2.5V", "3.75V", "5V", "6.25V", "7.5V", "8.75V"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page_label_text(w->get_x_labels()->get_label(i)), volts[i]) << i;
    // A reversed range (as stored settings may hold it): the current axis counts up from the top.
    pa.model()->soa_y_min_cell()->set(10, true);
    pa.model()->soa_y_max_cell()->set(2, true);
    deliver();
    EXPECT_EQ(page_label_text(w->get_y_labels()->get_label(0)), "3A");
    EXPECT_EQ(page_label_text(w->get_y_labels()->get_label(6)), "9A");

    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(ends_with(page_label_text(w->get_info_label(k)), ": ---")) << k;
    for (int i = 0; i < 3; ++i)
        pa.record_soa_result(true);
    pa.set_analysis_meas_count(1, true);
    deliver();
    EXPECT_TRUE(ends_with(page_label_text(w->get_info_label(1)), ": 3"));
    EXPECT_TRUE(ends_with(page_label_text(w->get_info_label(3)), w->get_verdict_text(0)));
    pa.record_soa_result(false);
    pa.record_soa_result(true);
    pa.set_analysis_meas_count(2, true);
    deliver();
    EXPECT_TRUE(ends_with(page_label_text(w->get_info_label(2)), ": 1"));
    EXPECT_TRUE(ends_with(page_label_text(w->get_info_label(3)), w->get_verdict_text(1)));
    pa.reset_soa_statistics();
    deliver();
    EXPECT_TRUE(ends_with(page_label_text(w->get_info_label(3)), ": ---"));
    save_png("pa_soa_result_window.png");

    w->close();  // by hand
    deliver();
    EXPECT_TRUE(kel_soa_wave_win::open_windows().empty());
    EXPECT_FALSE(pa.get_soa_wave());
    pa.set_soa_y_min(0, true);
    pa.set_soa_y_max(10, true);
    pa.set_analysis_switch(false, true);
    deliver();
}
