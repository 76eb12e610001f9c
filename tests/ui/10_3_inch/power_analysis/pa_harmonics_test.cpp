// The current-harmonics page, bar chart and table, the inrush page and guide window and the
// modulation page, on the memory display with the program's power-analysis control.
#include "ui/10_3_inch/power_analysis/analysis_set_strategy.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics_hist_win.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics_table_win.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "ui/10_3_inch/power_analysis/kel_inrush_current.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"
#include "ui/10_3_inch/power_analysis/kel_inrush_current_operation_win.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/power_analysis/kel_modulation.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "tests/ui/10_3_inch/power_analysis/pa_ui_rig.h"
#include "usr_lib/window_services.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using osc::test::PaUi;

constexpr float kNone = 3.4028235e38f;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBg = 0xFF212229;

std::string harmonics_label_text(kel_label* l) { return l && l->obj ? lv_label_get_text(l->obj) : ""; }
std::uint32_t label_colour(kel_label* l) {
    const lv_color_t c = lv_obj_get_style_text_color(l->obj, LV_PART_MAIN);
    return 0xFF000000u | (lv_color_to32(c) & 0xFFFFFFu);
}

std::string harmonics_run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// A computed record of class A: every order PASS at `current` with limit 10 and margin 50 %.
harmonics_record passed(float current, std::uint32_t runs = 1) {
    harmonics_record r{};
    r.valid = 1;
    r.standard = 0;
    r.runs = runs;
    r.flagged_runs = runs;
    for (int i = 0; i < 40; ++i) {
        r.block.amplitude[i] = current;
        r.block.limit[i] = 10;
        r.block.margin[i] = 50;
        r.block.relative[i] = kNone;
        r.block.relative_limit[i] = kNone;
        r.block.relative_margin[i] = kNone;
        r.block.status[i] = 2;
    }
    r.block.pass = 1;
    r.block.thd = 12.5f;
    r.block.fundamental = 50;
    return r;
}

class PaHarmonics : public PaUi {
protected:
    void TearDown() override {
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            kel_current_harmonics_table_win::close_instance();
            kel_current_harmonics_hist_win::close_instance();
            kel_inrush_current_operation_win::close_instance();
            pa.set_cur_harmonics_table(false, true);
            pa.set_cur_harmonics_hist(false, true);
            pa.set_inrush_op_steps(-2, true);
            pa.set_cur_harmonics_std(0, true);
            pa.set_cur_harmonics_freq(0, true);
            pa.set_modulation_trend(false, true);
            pa.update_analysis_set_info();
            pa.reset_harmonics_result();
            pa.links().set_trend_item = nullptr;
        }
        deliver();
        PaUi::TearDown();
    }
    template <class Page>
    Page* open_page(int type) {
        pa.set_analysis_type(static_cast<std::uint8_t>(type), true);
        kel_power_analysis_set::toggle(gScreen());
        return dynamic_cast<Page*>(kel_power_analysis_set::instance()->get_page());
    }
    kel_current_harmonics_table_win* open_table() {
        pa.set_analysis_switch(true, true);
        pa.set_cur_harmonics_table(true, true);
        sync_harmonics_table_window();
        kel_current_harmonics_table_win* w = kel_current_harmonics_table_win::instance();
        if (w) {
            // No dock tree here: the size a docked table would get.
            w->set_size(900, 700);
            w->relayout();
        }
        return w;
    }
    kel_current_harmonics_hist_win* open_hist() {
        pa.set_analysis_switch(true, true);
        pa.set_cur_harmonics_hist(true, true);
        sync_harmonics_hist_window();
        return kel_current_harmonics_hist_win::instance();
    }
};

TEST_F(PaHarmonics, TheFactoryBuildsTheHarmonicsInrushAndModulationPages) {
    EXPECT_NE(open_page<kel_current_harmonics>(1), nullptr);
    kel_power_analysis_set::toggle(gScreen());
    EXPECT_NE(open_page<kel_inrush_current>(2), nullptr);
    kel_power_analysis_set::toggle(gScreen());
    EXPECT_NE(open_page<kel_modulation>(7), nullptr);
}

// ---- current-harmonics page -------------------------------------------------------------------

TEST_F(PaHarmonics, PeriodKnobStepsStayWithinOneToForty) {
    auto* page = open_page<kel_current_harmonics>(1);
    ASSERT_NE(page, nullptr);
    const struct {
        int start;
        std::uint8_t state;
        int stored;
    } cases[] = {{10, kel_knob_box::kStepUp, 11}, {10, kel_knob_box::kStepDown, 9}, {40, kel_knob_box::kStepUp, 40},
                 {1, kel_knob_box::kStepDown, 1}, {17, kel_knob_box::kPressed, 18}};
    for (const auto& k : cases) {
        pa.set_cur_harmonics_period_num(static_cast<std::uint8_t>(k.start), true);
        knob(page->get_periods(), k.state);
        EXPECT_EQ(pa.get_cur_harmonics_period_num(), k.stored) << k.start << " " << int(k.state);
        deliver();
        EXPECT_EQ(std::string(page->get_periods()->get_text()), std::to_string(k.stored));
    }
}

TEST_F(PaHarmonics, TheExportButtonFollowsTheTableAndClosingTheTableTurnsItsSwitchOff) {
    auto* page = open_page<kel_current_harmonics>(1);
    ASSERT_NE(page, nullptr);
    kel_btn* exp = page->get_export_btn();
    auto disabled = [&] { return exp->disabled_overlay && !hidden(exp->disabled_overlay); };
    EXPECT_TRUE(disabled());

    pa.set_analysis_switch(true, true);
    kel_switch* sw = page->get_table_switch();
    sw->btn->set_checked(true);
    sw->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    register_pa_window_syncs();
    kel_power_analysis_window_monitor::sync_windows();
    deliver();
    EXPECT_TRUE(pa.get_cur_harmonics_table());
    EXPECT_FALSE(disabled());
    ASSERT_NE(kel_current_harmonics_table_win::instance(), nullptr) << "the monitor's sync opened it";

    kel_current_harmonics_table_win::instance()->close();  // by hand
    deliver();
    EXPECT_EQ(kel_current_harmonics_table_win::instance(), nullptr);
    EXPECT_FALSE(pa.get_cur_harmonics_table());
    EXPECT_FALSE(sw->is_checked());
    EXPECT_TRUE(disabled());

    // Apply turns the table on (and the histogram off).
    pa.set_cur_harmonics_hist(true, true);
    click(page->get_apply_btn());
    deliver();
    EXPECT_TRUE(pa.get_cur_harmonics_table());
    EXPECT_FALSE(pa.get_cur_harmonics_hist());
    EXPECT_TRUE(sw->is_checked());
    EXPECT_FALSE(disabled());
}

TEST_F(PaHarmonics, AnotherStandardWaitsForApplyAndTheTableShowsItsNoticeMeanwhile) {
    auto* page = open_page<kel_current_harmonics>(1);
    ASSERT_NE(page, nullptr);
    kel_current_harmonics_table_win* w = open_table();
    ASSERT_NE(w, nullptr);
    deliver();
    EXPECT_TRUE(hidden(w->get_info_label()));

    choose(page->get_standard(), 3);
    deliver();
    EXPECT_EQ(pa.get_cur_harmonics_std(), 3);
    EXPECT_EQ(pa.get_analysis_info().harmonics_std, 0) << "applied standard unchanged";
    EXPECT_FALSE(hidden(w->get_info_label()));
    EXPECT_FALSE(hidden(w->get_info_picture()));

    click(page->get_apply_btn());
    deliver();
    EXPECT_EQ(pa.get_analysis_info().harmonics_std, 3);
    EXPECT_TRUE(hidden(w->get_info_label()));
}

TEST_F(PaHarmonics, ClearLeavesOnlyTheOrderNumbersInTheTableAndAnEmptyChart) {
    auto* page = open_page<kel_current_harmonics>(1);
    ASSERT_NE(page, nullptr);
    kel_current_harmonics_table_win* t = open_table();
    kel_current_harmonics_hist_win* h = open_hist();
    ASSERT_TRUE(t && h);
    t->show(passed(2.0f, 3));
    h->show(passed(2.0f, 3));
    EXPECT_EQ(std::string(t->get_table()->get_cell_text(0, 1)), "2.000000");

    click(page->get_clear_btn());
    deliver();
    kel_slider_table* tab = t->get_table();
    ASSERT_GT(t->get_last_row(), t->get_first_row());
    for (int r = t->get_first_row(); r < t->get_last_row() && r < 40; ++r) {
        EXPECT_EQ(std::string(tab->get_cell_text(r, 0)), std::to_string(r + 1));
        for (int c = 1; c < 8; ++c)
            EXPECT_EQ(std::string(tab->get_cell_text(r, c)), "---") << r << "," << c;
    }
    for (kel_label* l : {t->get_result_label(), t->get_thd_label(), t->get_freq_label(), h->get_result_line(),
                         h->get_thd_line(), h->get_freq_line()})
        EXPECT_NE(harmonics_label_text(l).find("---"), std::string::npos) << harmonics_label_text(l);
    const std::uint32_t* px = h->chart_buffer()->pixels();
    for (int i = 0; i < 700 * 250; ++i)
        ASSERT_EQ(px[i], kBg) << i;
}

// ---- histogram ------------------------------------------------------------------------------------

// The chart as drawn from scratch: background, and a bar of height h[c] in colour col[c] for
// each of the 20 columns.
std::vector<std::uint32_t> expected_chart(const int h[20], const std::uint32_t col[20]) {
    std::vector<std::uint32_t> px(700 * 250, kBg);
    for (int c = 0; c < 20; ++c)
        for (int y = 249 - h[c]; y <= 249; ++y)
            for (int x = 35 * c + 9; x <= 35 * c + 34; ++x)
                px[static_cast<std::size_t>(y) * 700 + x] = col[c];
    return px;
}

TEST_F(PaHarmonics, TheChartBufferMatchesAKnownRecordPixelByPixel) {
    kel_current_harmonics_hist_win* w = open_hist();
    ASSERT_NE(w, nullptr);
    // Equal currents: every bar at full height, in the colour of its verdict.
    harmonics_record r = passed(3.0f);
    const std::int32_t statuses[] = {0, 1, 2, 3, 4, 7};
    int h[20];
    std::uint32_t col[20];
    for (int c = 0; c < 20; ++c) {
        r.block.status[c] = statuses[c % 6];
        h[c] = 249;
        const std::uint32_t by_status[] = {kWhite, kRed, kGreen, 0xFFFFFF00, kRed, kBg};
        col[c] = by_status[c % 6];
    }
    w->show(r);
    const std::vector<std::uint32_t> want = expected_chart(h, col);
    const std::uint32_t* px = w->chart_buffer()->pixels();
    ASSERT_EQ(w->chart_buffer()->width(), 700);
    ASSERT_EQ(w->chart_buffer()->height(), 250);
    int diff = 0;
    for (int i = 0; i < 700 * 250; ++i)
        diff += px[i] != want[static_cast<std::size_t>(i)];
    EXPECT_EQ(diff, 0);

    // The largest 1000, one order at 1/1000 of it still one pixel high, one without a value a
    // base line; every other bar in proportion.
    r = passed(500.0f);
    r.block.amplitude[0] = 1000;
    r.block.amplitude[1] = 1;
    r.block.amplitude[2] = kNone;
    for (int c = 0; c < 20; ++c) {
        col[c] = kGreen;
        h[c] = 125;
    }
    h[0] = 249;
    h[1] = 1;
    h[2] = 0;
    w->show(r);
    const std::vector<std::uint32_t> want2 = expected_chart(h, col);
    diff = 0;
    for (int i = 0; i < 700 * 250; ++i)
        diff += px[i] != want2[static_cast<std::size_t>(i)];
    EXPECT_EQ(diff, 0);
    EXPECT_EQ(harmonics_label_text(w->get_scale_top()), "1000.000000");
    EXPECT_EQ(harmonics_label_text(w->get_value_line()), "[1: 1000.000000]");
}

TEST_F(PaHarmonics, SelectionAndPagesStayWithinTheFortyOrders) {
    kel_current_harmonics_hist_win* w = open_hist();
    ASSERT_NE(w, nullptr);
    auto at = [&](int f, int l, int s) {
        return w->first() == f && w->last() == l && w->selected() == s;
    };
    w->select_previous();
    EXPECT_TRUE(at(0, 19, 0)) << "previous at order 1 does nothing";
    w->page_previous();
    EXPECT_TRUE(at(0, 19, 0));
    for (int i = 0; i < 45; ++i)
        w->select_next();
    EXPECT_TRUE(at(20, 39, 39)) << "next stops at order 40";
    w->select_previous();
    w->select_previous();
    w->page_next();
    EXPECT_TRUE(at(20, 39, 39)) << "page next on 21..40 selects 40";
    w->page_previous();
    EXPECT_TRUE(at(0, 19, 19));
    w->select_previous();
    w->page_previous();
    EXPECT_TRUE(at(0, 19, 0)) << "page previous on 1..20 selects 1";
    w->page_next();
    EXPECT_TRUE(at(20, 39, 20));
    w->show(passed(1.0f));
    EXPECT_EQ(harmonics_label_text(w->get_order_label(0)), "21");
    EXPECT_EQ(harmonics_label_text(w->get_order_label(19)), "40");
    click(w->get_button(0));  // previous order: the page moves back by one
    EXPECT_TRUE(at(19, 38, 19));
}

TEST_F(PaHarmonics, TheTallyThdFrequencyAndStandardLines) {
    kel_current_harmonics_hist_win* w = open_hist();
    kel_current_harmonics_table_win* t = open_table();
    ASSERT_TRUE(w && t);
    harmonics_record r = passed(1.0f, 7);
    r.clear_runs = 2;
    r.flagged_runs = 5;
    w->show(r);
    t->show(r);
    EXPECT_EQ(harmonics_label_text(w->get_result_line()), "Result: FAIL 2/7");
    EXPECT_EQ(label_colour(w->get_result_line()), kRed);
    EXPECT_EQ(harmonics_label_text(t->get_result_label()), "Result: FAIL 2/7");
    EXPECT_EQ(label_colour(t->get_result_label()), kRed);
    EXPECT_EQ(harmonics_label_text(w->get_thd_line()), "THD: 12.50%");
    EXPECT_EQ(harmonics_label_text(w->get_freq_line()).rfind("Frequency: 50", 0), 0u) << harmonics_label_text(w->get_freq_line());
    EXPECT_EQ(harmonics_label_text(w->get_title_line()), "IEC61000-3-2 A");

    r.clear_runs = 0;
    r.block.thd = 0;
    r.block.fundamental = 0;
    r.standard = 3;
    w->show(r);
    EXPECT_EQ(harmonics_label_text(w->get_result_line()), "Result: PASS 5/7");
    EXPECT_EQ(label_colour(w->get_result_line()), kGreen);
    EXPECT_EQ(harmonics_label_text(w->get_thd_line()), "THD: ---");
    EXPECT_EQ(harmonics_label_text(w->get_freq_line()), "Frequency: ---");
    EXPECT_EQ(harmonics_label_text(w->get_title_line()), "IEC61000-3-2 D");

    // The cell holds a byte: an index past the four standards names none.
    for (std::uint32_t bad : {4u, 255u}) {
        r.standard = bad;
        w->show(r);
        t->show(r);
        EXPECT_EQ(harmonics_label_text(w->get_title_line()), "---");
        EXPECT_EQ(harmonics_label_text(t->get_std_label()), "Standard: ---");
    }
    EXPECT_EQ(harmonics_label_text(w->get_legend_name(0)), "Pass");
    EXPECT_EQ(harmonics_label_text(w->get_legend_name(3)), "Not specified");
}

TEST_F(PaHarmonics, TheChartAlphaFollowsTheWindowTransparency) {
    static std::uint8_t opa = 55;
    static kel_obj* bound = nullptr;
    get_display_window_services().get_win_opa = [] { return opa; };
    get_display_window_services().bind_win_opa = [](kel_obj* o) { bound = o; };
    kel_current_harmonics_hist_win* w = open_hist();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(bound, w->get_chart());
    w->show(passed(1.0f));
    EXPECT_EQ(w->chart_alpha(), 200);
    const std::uint32_t* px = w->chart_buffer()->pixels();
    EXPECT_EQ(px[0] >> 24, 200u);
    EXPECT_EQ(px[249 * 700 + 9] >> 24, 255u) << "bars stay opaque";
    opa = 0;
    w->get_chart()->send_event(get_event_update(), nullptr);
    deliver();
    EXPECT_EQ(w->chart_alpha(), 255);
    EXPECT_EQ(w->chart_buffer()->pixels()[0] >> 24, 255u);
}

// ---- table ----------------------------------------------------------------------------------------

TEST_F(PaHarmonics, TableVerdictsColoursAndClassDColumnsWithTheCsvReadBack) {
    kel_current_harmonics_table_win* t = open_table();
    ASSERT_NE(t, nullptr);
    harmonics_record r = passed(9.0f);
    r.block.margin[0] = 10;  // within 15 %: a margin verdict
    r.block.status[0] = 3;
    r.block.amplitude[1] = kNone;  // a limit without a current
    r.block.margin[1] = kNone;
    r.block.status[1] = 4;
    r.block.status[2] = 1;
    r.block.limit[3] = kNone;
    r.block.margin[3] = kNone;
    r.block.status[3] = 0;
    t->show(r);
    kel_slider_table* tab = t->get_table();
    std::string text[8];
    std::uint32_t colour[8];
    kel_current_harmonics_table_win::order_texts(r, 0, text, colour);
    EXPECT_EQ(text[3], "10.00");
    EXPECT_EQ(text[7], "PASS");
    EXPECT_EQ(colour[7], kGreen);
    kel_current_harmonics_table_win::order_texts(r, 1, text, colour);
    EXPECT_EQ(text[1], "---");
    EXPECT_EQ(colour[1], kRed);
    EXPECT_EQ(text[3], "---");
    EXPECT_EQ(colour[3], kRed);
    EXPECT_EQ(text[7], "ERROR");
    EXPECT_EQ(colour[7], kRed);
    kel_current_harmonics_table_win::order_texts(r, 2, text, colour);
    EXPECT_EQ(text[7], "FAIL");
    EXPECT_EQ(colour[7], kRed);
    kel_current_harmonics_table_win::order_texts(r, 3, text, colour);
    EXPECT_EQ(text[2], "---");
    EXPECT_EQ(text[3], "---");
    EXPECT_EQ(colour[3], kWhite);
    EXPECT_EQ(text[7], "NON SPEC");
    EXPECT_EQ(std::string(tab->get_cell_text(1, 7)), "ERROR");
    EXPECT_EQ(std::string(tab->get_cell_text(0, 7)), "PASS");

    const std::string dir = root.host("/run/media/mmcblk0p8/storage/pa");
    std::filesystem::create_directories(dir);
    const std::string py = "/usr/bin/python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], "
                           "encoding='utf-8-sig'))); print(len(rows)-2, rows[1][:-1], rows[2][:-1], rows[3][:-1], "
                           "rows[41][:-1])\" ";
    const struct {
        std::uint8_t standard;
        const char* header;
    } classes[] = {
        {0, "['Order', 'Current (A)', 'Limit (A)', 'Margin (%)', 'Result']"},
        {1, "['Order', 'Current (A)', 'Limit (A)', 'Margin (%)', 'Result']"},
        {2, "['Order', 'Current (A)', 'Limit (A)', 'Margin (%)', 'Result']"},
        {3, "['Order', 'Current (A)', 'Limit (A)', 'Margin (%)', 'Current (mA/W)', 'Limit (mA/W)', 'Margin (%)', "
            "'Result']"},
    };
    for (const auto& k : classes) {
        pa.set_cur_harmonics_std(k.standard, true);
        pa.update_analysis_set_info();
        deliver();
        t->show(r);
        const std::string name = "h" + std::to_string(k.standard) + ".csv";
        ASSERT_EQ(t->export_csv(dir.c_str(), name.c_str()), 0);
        const std::string got = harmonics_run(py + dir + "/" + name);
        const bool d = k.standard == 3;
        const std::string row1 = d ? "['1', '9.000000', '10.000000', '10.00', '---', '---', '---', 'PASS']"
                                   : "['1', '9.000000', '10.000000', '10.00', 'PASS']";
        // Orders without a current export nothing but their number.
        const std::string row2 = d ? "['2', '---', '---', '---', '---', '---', '---', '---']"
                                   : "['2', '---', '---', '---', '---']";
        const std::string row40 = d ? "['40', '9.000000', '10.000000', '50.00', '---', '---', '---', 'PASS']"
                                    : "['40', '9.000000', '10.000000', '50.00', 'PASS']";
        EXPECT_EQ(got, "40 " + std::string(k.header) + " " + row1 + " " + row2 + " " + row40 + "\n") << int(k.standard);
    }
}

// The page's export window writes the open table through the window's own save path, both kinds.
TEST_F(PaHarmonics, TheExportWindowWritesTheOpenTableAsCsvAndPdf) {
    kel_current_harmonics_table_win* t = open_table();
    ASSERT_NE(t, nullptr);
    t->show(passed(9.0f));
    const std::string dir = root.host("/run/media/mmcblk0p8/storage/pa");
    std::filesystem::create_directories(dir);
    pa.set_analysis_save_file_path("Local:/pa", 9, true);
    const struct {
        std::uint8_t type;
        const char* file;
        const char* reader;
        const char* expected;
    } kinds[] = {
        {0, "harm.csv",
         "/usr/bin/python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], encoding='utf-8-sig'))); "
         "print(rows[41][:-1])\" ",
         "['40', '9.000000', '10.000000', '50.00', 'PASS']"},
        {2, "harm.pdf", "pdftotext ", "PASS"},
    };
    for (const auto& k : kinds) {
        pa.set_analysis_save_file_type(k.type, true);
        pa.set_analysis_save_file_name("harm", 4, true);
        toggle_pa_export_win(gScreen(), kel_power_analysis_file_export_win::kKindHarmonics);
        ASSERT_EQ(pa_export_win_list().size(), 1u);
        pa_export_win_list().front()->cb_save_clicked();
        deliver();
        EXPECT_TRUE(pa_export_win_list().empty());
        EXPECT_NE(last_prompt_text(), prompt_text("MSG_ERROR_SAVE_FAIL")) << k.file;
        const std::string path = dir + "/" + k.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << k.file;
        const std::string got = harmonics_run(std::string(k.reader) + "'" + path + "' " +
                                              (k.type == 2 ? "- 2>/dev/null" : ""));
        EXPECT_NE(got.find(k.expected), std::string::npos) << k.file << ": " << got;
    }
}

// ---- inrush -------------------------------------------------------------------------------------

TEST_F(PaHarmonics, InrushCurrentIsClampedAndApplyActsOnlyUnderItsType) {
    auto* page = open_page<kel_inrush_current>(2);
    ASSERT_NE(page, nullptr);
    const struct {
        double entered, stored;
    } cases[] = {{0.01, 0.1}, {1000, 500}, {3, 3}, {-5, 0.1}};
    for (const auto& k : cases) {
        page->get_current()->spinbox->set_input_value(k.entered);
        page->get_current()->send_event(get_event_keyboard(), nullptr);
        EXPECT_DOUBLE_EQ(pa.get_inrush_expected_current(), k.stored) << k.entered;
        EXPECT_DOUBLE_EQ(page->get_current()->get_value(), k.stored);
    }
    pa.set_analysis_switch(true, true);
    pa.set_analysis_type(0, true);
    pa.apply_analysis_setup(2);
    EXPECT_EQ(pa.get_inrush_op_steps(), -2) << "another type selected: nothing";
    pa.set_analysis_type(2, true);
    deliver();
    page = dynamic_cast<kel_inrush_current*>(kel_power_analysis_set::instance()->get_page());
    ASSERT_NE(page, nullptr);
    click(page->get_apply_btn());
    EXPECT_EQ(pa.get_inrush_op_steps(), 0);
}

TEST_F(PaHarmonics, TheGuideWindowCutsLongStepsAndReopensAfterAClosingAtStepZero) {
    pa.set_analysis_switch(true, true);
    pa.set_analysis_type(2, true);
    pa.set_inrush_op_steps(0, true);
    register_pa_window_syncs();
    kel_power_analysis_window_monitor::sync_windows();
    kel_inrush_current_operation_win* w = kel_inrush_current_operation_win::instance();
    ASSERT_NE(w, nullptr);
    kel_label* l = w->get_step_label();
    EXPECT_EQ(harmonics_label_text(l), w->step_text(0));
    pa.set_inrush_op_steps(1, true);
    deliver();
    EXPECT_EQ(harmonics_label_text(l), w->step_text(1));
    const int limit = w->get_background()->get_width() - 40;
    ASSERT_GT(l->get_text_width(), limit) << "the second step's text is the long one";
    EXPECT_EQ(l->get_width(), limit);

    pa.set_inrush_op_steps(0, true);
    deliver();
    ASSERT_EQ(kel_inrush_current_operation_win::instance(), w);
    w->close();  // by hand
    deliver();
    EXPECT_EQ(kel_inrush_current_operation_win::instance(), nullptr);
    EXPECT_EQ(pa.get_inrush_op_steps(), 0);
    kel_power_analysis_window_monitor::sync_windows();
    ASSERT_NE(kel_inrush_current_operation_win::instance(), nullptr) << "reopened at step 0";

    click(kel_inrush_current_operation_win::instance()->get_next_btn());
    deliver();
    EXPECT_EQ(pa.get_inrush_op_steps(), 1);
    click(kel_inrush_current_operation_win::instance()->get_cancel_btn());
    deliver();
    EXPECT_EQ(pa.get_inrush_op_steps(), -2);
    EXPECT_EQ(kel_inrush_current_operation_win::instance(), nullptr);
}

// ---- modulation ---------------------------------------------------------------------------------

TEST_F(PaHarmonics, TheTrendStaysOffWithoutTheAnalysisAndTakesANewQuantityAtTheNextChange) {
    static std::vector<int> items;
    items.clear();
    pa.links().set_trend_item = [](int item, int, int) { items.push_back(item); };
    auto* page = open_page<kel_modulation>(7);
    ASSERT_NE(page, nullptr);
    kel_switch* sw = page->get_trend_switch();
    sw->btn->set_checked(true);
    sw->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_FALSE(pa.get_modulation_trend());
    EXPECT_FALSE(sw->is_checked());

    pa.set_analysis_switch(true, true);
    pa.set_analysis_type(7, true);
    deliver();
    page = dynamic_cast<kel_modulation*>(kel_power_analysis_set::instance()->get_page());
    ASSERT_NE(page, nullptr);
    choose(page->get_quantity(), 1);
    sw = page->get_trend_switch();
    sw->btn->set_checked(true);
    sw->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_TRUE(pa.get_modulation_trend());
    ASSERT_FALSE(items.empty());
    const int frequency = items.back();
    const std::size_t calls = items.size();
    choose(page->get_quantity(), 3);
    EXPECT_EQ(items.size(), calls) << "the running trend keeps its quantity until the next change";
    click(page->get_apply_btn());
    ASSERT_GT(items.size(), calls);
    EXPECT_EQ(items.back(), frequency + 2);
}

} // namespace
