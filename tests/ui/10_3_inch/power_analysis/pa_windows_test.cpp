// The power-analysis source page and wiring window, the result-table base, the power-quality
// page and table window, and the export and import windows with their files read back by
// independent tools.
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "core/measure/kel_meas_control.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_path_box.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_import_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_pages.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_table_base.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_wire_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality_table_win.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_switch.h"
#include "data/lvgl_interface/kel_widget.h"
#include "tests/ui/10_3_inch/power_analysis/pa_ui_rig.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using osc::test::PaUi;

constexpr std::uint8_t kFreq = 24, kVrms = 57, kPowerFactor = 65, kPhaseAngle = 66;

std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string label_text(kel_label* l) { return l && l->obj ? lv_label_get_text(l->obj) : ""; }

// A result table of three columns (titles A, B, C) on the base alone.
class three_columns : public kel_power_analysis_table_base {
public:
    explicit three_columns(std::uint16_t min_width) : kel_power_analysis_table_base("PA_TEST_TABLE", 0, min_width) {}
    void fill_export(std::vector<std::vector<std::string>>& grid, std::uint16_t rows, std::uint16_t cols) override {
        for (std::uint16_t r = 0; r < rows; ++r)
            for (std::uint16_t c = 0; c < cols; ++c)
                grid[r][c] = std::string(1, static_cast<char>('a' + c)) + std::to_string(r);
    }
};

class PaWindows : public PaUi {
protected:
    void SetUp() override {
        PaUi::SetUp();
        static const bool section = [this] {
            std::ofstream(root.host(menu_file()), std::ios::app)
                << "<MENU PA_TEST_TABLE>\nL1><Test table>\nL2><Titles>\nL3><A>\nL3><B>\nL3><C>\n</MENU PA_TEST_TABLE>\n";
            return true;
        }();
        (void)section;
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/pa"));
    }
    // The analysis on and the power-quality table open, as the monitor opens it.
    kel_power_quality_table_win* open_table() {
        pa.set_analysis_switch(true, true);
        pa.set_pwr_quality_result_table(true, true);
        sync_power_quality_table_window();
        return kel_power_quality_table_win::instance();
    }
    // An item in the measurement list with one result.
    static void measured(std::uint8_t item, std::uint8_t s1, std::uint8_t s2, float v) {
        kel_meas_control& m = kel_meas_control::instance();
        m.add_item(item, s1, s2);
        for (const auto& e : m.get_item_list())
            if (e->item == item && e->src1 == s1 && e->src2 == s2) {
                e->valid = 1;
                e->value = v;
                e->statistics.add(v);
            }
    }
    kel_power_quality* open_page() {
        kel_power_analysis_set::toggle(gScreen());
        return dynamic_cast<kel_power_quality*>(kel_power_analysis_set::instance()->get_page());
    }
};

// ---- source page and wiring window ----------------------------------------------------------

TEST_F(PaWindows, TheShownSourceButtonsFillATwoColumnGrid) {
    kel_widget holder(gScreen());
    holder.set_size(600, 300);
    kel_power_analysis_input_src two(&holder, true, false, true, false);
    EXPECT_EQ(two.button(0)->get_x(), 20);
    EXPECT_EQ(two.button(0)->get_y(), 0);
    EXPECT_EQ(two.button(2)->get_x(), 300);
    EXPECT_EQ(two.button(2)->get_y(), 0);
    EXPECT_TRUE(hidden(two.button(1)));
    EXPECT_TRUE(hidden(two.button(3)));

    kel_power_analysis_input_src four(&holder, true, true, true, true);
    const int second_row = four.button(0)->get_y2() + 30;
    EXPECT_EQ(four.button(1)->get_x(), 300);
    EXPECT_EQ(four.button(2)->get_x(), 20);
    EXPECT_EQ(four.button(2)->get_y(), second_row);
    EXPECT_EQ(four.button(3)->get_x(), 300);
    EXPECT_EQ(four.button(3)->get_y(), second_row);
}

TEST_F(PaWindows, ChoosingTheVoltagesChannelAsCurrentSwapsBothButtons) {
    kel_widget holder(gScreen());
    holder.set_size(600, 300);
    kel_power_analysis_input_src page(&holder, true, true, false, false);
    EXPECT_EQ(page.button(0)->get_selected(), 0);
    EXPECT_EQ(page.button(1)->get_selected(), 1);
    choose(page.button(1), 0);
    deliver();
    EXPECT_EQ(pa.get_analysis_input_cur_src(), 0);
    EXPECT_EQ(pa.get_analysis_input_vol_src(), 1);
    EXPECT_EQ(page.button(0)->get_selected(), 1);
    EXPECT_EQ(page.button(1)->get_selected(), 0);
}

TEST_F(PaWindows, TheWiringWindowFollowsItsCellAndClosingItTurnsTheCellOff) {
    pa.set_analysis_type(1, true);
    pa.set_analysis_wiring_diagram(true, true);
    kel_power_analysis_wire_win::sync();
    ASSERT_EQ(kel_power_analysis_wire_win::open_windows().size(), 1u);
    kel_power_analysis_wire_win* w = kel_power_analysis_wire_win::open_windows().front();
    EXPECT_STREQ(w->get_picture_path(), (std::string(kWiringPicDir) + "harmonics.png").c_str());
    EXPECT_EQ(label_text(w->get_title_label()), "Current harmonics wiring");
    EXPECT_NE(label_text(w->get_label()).find("current probe"), std::string::npos);
    EXPECT_EQ(w->get_picture()->get_y(), w->get_label()->get_y2() + 10);
    kel_power_analysis_wire_win::sync();  // on and open: nothing more
    EXPECT_EQ(kel_power_analysis_wire_win::open_windows().size(), 1u);

    w->close();  // its close button
    deliver();
    EXPECT_FALSE(pa.get_analysis_wiring_diagram());
    EXPECT_TRUE(kel_power_analysis_wire_win::open_windows().empty());
    pa.set_analysis_wiring_diagram(true, true);
    kel_power_analysis_wire_win::sync();
    EXPECT_EQ(kel_power_analysis_wire_win::open_windows().size(), 1u);
    pa.set_analysis_wiring_diagram(false, true);
    kel_power_analysis_wire_win::sync();
    EXPECT_TRUE(kel_power_analysis_wire_win::open_windows().empty());

    // A press inside it or on the top bar leaves it; one on the main screen outside it closes
    // it and turns the cell off.
    pa.set_analysis_wiring_diagram(true, true);
    kel_power_analysis_wire_win::sync();
    ASSERT_EQ(kel_power_analysis_wire_win::open_windows().size(), 1u);
    w = kel_power_analysis_wire_win::open_windows().front();
    lv_area_t a;
    lv_obj_get_coords(w->obj, &a);
    window_press_dispatch(static_cast<std::uint16_t>((a.x1 + a.x2) / 2), static_cast<std::uint16_t>((a.y1 + a.y2) / 2));
    window_press_dispatch(2, 20);
    deliver();
    EXPECT_EQ(kel_power_analysis_wire_win::open_windows().size(), 1u);
    window_press_dispatch(2, 300);
    deliver();
    EXPECT_TRUE(kel_power_analysis_wire_win::open_windows().empty());
    EXPECT_FALSE(pa.get_analysis_wiring_diagram());
}

// ---- result-table base ------------------------------------------------------------------------

TEST_F(PaWindows, ColumnsShareTheWidthByWeightAndHiddenOnesGiveTheirShare) {
    struct Case {
        std::uint16_t min_width;
        int hide;  // columns hidden from the first
        std::uint16_t width;
    } cases[] = {{0, 0, 200}, {0, 1, 300}, {0, 3, 0}, {88, 3, 0}, {250, 0, 250}};
    for (const Case& k : cases) {
        auto* t = new three_columns(k.min_width);
        t->set_size(610, 300);
        t->relayout();
        for (int c = 0; c < k.hide; ++c)
            t->set_column_hidden(c, true);
        EXPECT_EQ(t->get_column_count(), 3);
        for (int c = k.hide; c < 3; ++c)
            EXPECT_EQ(t->get_column_width(c), k.width) << "min " << k.min_width << " hidden " << k.hide;
        for (int c = 0; c < k.hide; ++c)
            EXPECT_EQ(t->get_column_width(c), 0);
        t->set_column_hidden(7, true);  // past the columns: ignored
        t->close();
    }
    // With every column hidden a shown column would get only the minimum.
    auto* t = new three_columns(88);
    t->set_size(610, 300);
    for (int c = 0; c < 3; ++c)
        t->set_column_hidden(c, true);
    t->set_column_hidden(2, false);
    EXPECT_EQ(t->get_column_width(2), 600);
    t->close();
}

TEST_F(PaWindows, VisibleRowsFollowTheTableAreaHeight) {
    const struct {
        int area;
        int rows;
    } cases[] = {{100, 1}, {68, 1}, {67, 0}, {34, 0}, {33, 0}, {200, 4}};
    for (const auto& k : cases) {
        auto* t = new three_columns(0);
        t->set_size(610, static_cast<int16_t>(kWindowTitleHeight + k.area + 10));
        t->relayout();
        EXPECT_EQ(t->get_visible_rows(), k.rows) << k.area;
        EXPECT_EQ(t->get_first_row(), 0);
        EXPECT_EQ(t->get_last_row(), k.rows);
        t->close();
    }
}

TEST_F(PaWindows, CsvExportHasTheMarkTitleAndShownColumnsAndAMismatchReturnsMinusOne) {
    auto* t = new three_columns(0);
    t->set_size(610, 300);
    t->set_row_count(2);
    t->set_column_hidden(1, true);
    const std::string dir = root.host("/run/media/mmcblk0p8/storage/pa");
    ASSERT_EQ(t->export_csv(dir.c_str(), "t.csv"), 0);
    const std::string bytes = slurp(dir + "/t.csv");
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(run("/usr/bin/python3 -c \"import csv,sys; print(list(csv.reader(open(sys.argv[1], encoding='utf-8-sig'))))\" " +
                  dir + "/t.csv"),
              "[['Test table'], ['A', 'C', ''], ['a0', 'c0', ''], ['a1', 'c1', '']]\n");
    EXPECT_EQ(t->export_csv((dir + "/missing").c_str(), "t.csv"), -1);

    // The language package now names two columns: the export fails and leaves no file (never one
    // cut after its title).
    const std::string file = root.host(menu_file());
    const std::string original = slurp(file);
    std::string cut = original;
    cut.erase(cut.find("L3><C>\n</MENU PA_TEST_TABLE>"), 7);
    std::ofstream(file, std::ios::trunc) << cut;
    t->update_language();
    const int r = t->export_csv(dir.c_str(), "short.csv");
    const int p = t->export_pdf(dir.c_str(), "short.pdf");
    std::ofstream(file, std::ios::trunc) << original;
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/short.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/short.csv.~new"));
    EXPECT_EQ(p, -1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/short.pdf"));
    t->close();
}

TEST_F(PaWindows, PdfExportIsAValidOnePageDocumentWithTheTitlesReadableByAll) {
    auto* t = new three_columns(0);
    t->set_size(610, 300);
    t->set_row_count(3);
    const std::string dir = root.host("/run/media/mmcblk0p8/storage/pa");
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
    // A root laid out anew has no scratch folder in root's home for the screen picture.
    std::filesystem::remove_all(root.host("/home/root"));
    ASSERT_EQ(t->export_pdf(dir.c_str(), "t.pdf"), 0);
    EXPECT_EQ(std::system(("qpdf --check '" + dir + "/t.pdf' >/dev/null 2>&1").c_str()), 0);
    // The screen picture above the table, as the only image.
    EXPECT_EQ(run("pdfimages -list '" + dir + "/t.pdf' | awk 'NR > 2 && $3 == \"image\" { print $4 \"x\" $5 }'"), "1024x600\n");
    // Three rows fit under the picture: one page, no blank one before it.
    const std::string info = run("pdfinfo '" + dir + "/t.pdf'");
    EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
    const std::string text = run("pdftotext '" + dir + "/t.pdf' - 2>/dev/null");
    for (const char* s : {"A", "B", "C", "a2", "c2"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_EQ(std::filesystem::status(dir + "/t.pdf").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    // The folder (a user's USB folder among them) keeps its own rights.
    EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all, std::filesystem::perms(0755));
    t->close();
}

// ---- power-quality page and table -----------------------------------------------------------

TEST_F(PaWindows, KnobStepsStayWithinOneToFortyAndAPressStoresTheSameValue) {
    kel_power_quality* page = open_page();
    ASSERT_NE(page, nullptr);
    const struct {
        int start;
        std::uint8_t state;
        int stored;
    } cases[] = {{10, kel_knob_box::kStepUp, 11}, {10, kel_knob_box::kStepDown, 9}, {40, kel_knob_box::kStepUp, 40},
                 {1, kel_knob_box::kStepDown, 1}, {17, kel_knob_box::kPressed, 17}};
    for (const auto& k : cases) {
        pa.set_pwr_quality_period_num(static_cast<std::uint8_t>(k.start), true);
        knob(page->get_periods(), k.state);
        EXPECT_EQ(pa.get_pwr_quality_period_num(), k.stored) << k.start << " " << int(k.state);
        deliver();
        EXPECT_EQ(std::string(page->get_periods()->get_text()), std::to_string(k.stored));
    }
}

TEST_F(PaWindows, TheTableSwitchSnapsBackWhileTheAnalysisIsOffAndTheExportButtonFollowsIt) {
    kel_power_quality* page = open_page();
    ASSERT_NE(page, nullptr);
    kel_switch* sw = page->get_table_switch();
    sw->btn->set_checked(true);
    sw->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_FALSE(pa.get_pwr_quality_result_table());
    EXPECT_FALSE(sw->is_checked());
    EXPECT_NE(page->get_export_btn()->disabled_overlay, nullptr);
    EXPECT_TRUE(kel_power_quality_table_win::instance() == nullptr);

    pa.set_analysis_switch(true, true);
    sw->btn->set_checked(true);
    sw->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_TRUE(pa.get_pwr_quality_result_table());
    sync_power_quality_table_window();
    ASSERT_NE(kel_power_quality_table_win::instance(), nullptr);
    deliver();
    EXPECT_TRUE(page->get_export_btn()->disabled_overlay == nullptr || hidden(page->get_export_btn()->disabled_overlay));

    kel_power_quality_table_win::instance()->close();  // by hand
    deliver();
    EXPECT_FALSE(pa.get_pwr_quality_result_table());
    EXPECT_FALSE(sw->is_checked());
    EXPECT_TRUE(page->get_export_btn()->disabled_overlay && !hidden(page->get_export_btn()->disabled_overlay));

    click(page->get_wiring_btn());
    EXPECT_TRUE(pa.get_analysis_wiring_diagram());
}

// The table docks into the waveform area under the floating windows: the settings window it
// was switched on from stays over it, close button included.
TEST_F(PaWindows, TheTableOpensUnderTheSettingsWindow) {
    ASSERT_NE(open_page(), nullptr);
    kel_obj* set = kel_power_analysis_set::instance();
    kel_power_quality_table_win* table = open_table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(lv_obj_get_parent(table->obj), lv_obj_get_parent(set->obj));
    EXPECT_LT(lv_obj_get_index(table->obj), lv_obj_get_index(set->obj));
}

TEST_F(PaWindows, TheTableListsPowerQualityItemsAndFreqOfTheVoltageSourceOnly) {
    kel_meas_control& m = kel_meas_control::instance();
    kel_power_quality_table_win* w = open_table();
    ASSERT_NE(w, nullptr);
    measured(kPowerFactor, 0, 1, 0.866f);
    m.add_item(kVrms, 0, 1);
    measured(kFreq, 1, 1, 1000.0f);  // another source than the voltage's
    measured(kFreq, 0, 0, 1000.0f);
    m.add_item(3, 0, 0);  // not a power item
    deliver();
    EXPECT_TRUE(w->rows().empty());  // the measurement display is off

    m.set_meas_is_on(true, true);
    deliver();
    ASSERT_EQ(w->rows().size(), 3u);
    const auto pf = w->rows()[0]->texts();
    EXPECT_EQ(pf[0], "Power factor");
    EXPECT_EQ(pf[1].substr(0, 3), "866");
    EXPECT_EQ(pf[6], "1");
    const auto vrms = w->rows()[1]->texts();
    EXPECT_EQ(vrms[0], "V RMS");
    for (int c = 1; c < 7; ++c)
        EXPECT_EQ(vrms[c], "---");
    EXPECT_EQ(w->rows()[2]->name, "Frequency");
    w->set_size(1000, 300);  // room for the rows: the visible ones reach the table
    w->relayout();
    EXPECT_STREQ(w->get_table()->get_cell_text(0, 0), "Power factor");
    EXPECT_STREQ(w->get_table()->get_cell_text(2, 0), "Frequency");
}

TEST_F(PaWindows, TheBarNamesTheChannelsOfTheSourcesAfterAChange) {
    kel_power_quality_table_win* w = open_table();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(label_text(w->get_voltage_label()), "Voltage: C1");
    EXPECT_EQ(label_text(w->get_current_label()), "Current: C2");
    pa.set_analysis_input_vol_src(2, true);
    pa.set_analysis_input_cur_src(3, true);
    pa.apply_analysis_setup(0);  // the analysis takes the new sources
    deliver();
    EXPECT_EQ(label_text(w->get_voltage_label()), "Voltage: C3");
    EXPECT_EQ(label_text(w->get_current_label()), "Current: C4");
}

// ---- export and import windows ----------------------------------------------------------------

TEST_F(PaWindows, ExportTypesNeverOfferHtmlAndTheSoaKindOffersCsvOnly) {
    pa.set_analysis_save_file_type(1, true);
    toggle_pa_export_win(gScreen(), 0);
    ASSERT_EQ(pa_export_win_list().size(), 1u);
    kel_power_analysis_file_export_win* w = pa_export_win_list().front();
    const auto& hidden_ids = w->type_box->get_drop_btn()->hidden_ids;
    EXPECT_NE(std::find(hidden_ids.begin(), hidden_ids.end(), 1), hidden_ids.end());
    EXPECT_EQ(std::find(hidden_ids.begin(), hidden_ids.end(), 2), hidden_ids.end());
    EXPECT_EQ(pa.get_analysis_save_file_type(), 0);
    toggle_pa_export_win(gScreen(), 0);  // the page's button again closes it
    EXPECT_TRUE(pa_export_win_list().empty());

    pa.set_analysis_save_file_type(2, true);
    toggle_pa_export_win(gScreen(), 6);
    const auto& soa_hidden = pa_export_win_list().front()->type_box->get_drop_btn()->hidden_ids;
    EXPECT_NE(std::find(soa_hidden.begin(), soa_hidden.end(), 2), soa_hidden.end());
    EXPECT_EQ(pa.get_analysis_save_file_type(), 0);
    close_pa_export_wins();

    pa.set_analysis_load_file_type(1, true);
    toggle_pa_import_win(gScreen(), 6);
    const auto& import_hidden = pa_import_win_list().front()->type_box->get_drop_btn()->hidden_ids;
    EXPECT_NE(std::find(import_hidden.begin(), import_hidden.end(), 1), import_hidden.end());
    EXPECT_EQ(pa.get_analysis_load_file_type(), 0);
}

TEST_F(PaWindows, ASecondExportOfTheTableGetsAnIndexSuffixAndWithoutTheTableNothingIsWritten) {
    ASSERT_NE(open_table(), nullptr);
    measured(kPowerFactor, 0, 1, 0.866f);
    kel_meas_control::instance().set_meas_is_on(true, true);
    deliver();
    pa.set_analysis_save_file_name("quality", 7, true);
    pa.set_analysis_save_file_path("Local:/pa", 9, true);
    const std::string dir = root.host("/run/media/mmcblk0p8/storage/pa");
    for (int i = 0; i < 2; ++i) {
        toggle_pa_export_win(gScreen(), 0);
        ASSERT_EQ(pa_export_win_list().size(), 1u);
        pa_export_win_list().front()->cb_save_clicked();
        deliver();
        EXPECT_TRUE(pa_export_win_list().empty());
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("quality", 0) == 0)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "quality.csv");
    EXPECT_EQ(names[1], "quality_1.csv");
    EXPECT_NE(slurp(dir + "/quality.csv").find("Power factor,"), std::string::npos);

    pa.set_pwr_quality_result_table(false, true);
    sync_power_quality_table_window();
    last_prompt_text();
    pa.set_analysis_save_file_name("gone", 4, true);
    toggle_pa_export_win(gScreen(), 0);
    pa_export_win_list().front()->cb_save_clicked();
    EXPECT_EQ(last_prompt_text(), prompt_text("MSG_ERROR_SAVE_FAIL"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/gone.csv"));
}

TEST_F(PaWindows, AnImportedMaskIsTakenOnlyWhenItPassesTheCheck) {
    const std::string dir = root.host("/run/media/mmcblk0p8/storage");
    const std::vector<soa_mask_point> good = {{0, 0}, {8, 0}, {8, 2}, {2, 6}, {0, 6}};
    ASSERT_EQ(pa.write_soa_mask(good, dir.c_str(), "good.csv"), 0);
    // A bow tie: its edges cross.
    const std::vector<soa_mask_point> crossing = {{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    ASSERT_EQ(pa.write_soa_mask(crossing, dir.c_str(), "crossing.csv"), 0);

    pa.set_analysis_load_file_path("Local:/good.csv", 15, true);
    toggle_pa_import_win(gScreen(), 6);
    pa_import_win_list().front()->import_file();
    deliver();
    EXPECT_TRUE(pa_import_win_list().empty());
    EXPECT_EQ(last_prompt_text(), prompt_text("MSG_NORMAL_LOAD_SUCCESS"));
    ASSERT_EQ(pa.get_soa_mask_points(false).size(), good.size());
    EXPECT_EQ(pa.get_soa_mask_points(false)[3].voltage, 2.0f);
    std::vector<soa_mask_point> stored;
    ASSERT_TRUE(pa.read_soa_mask(&stored, root.host(kel_power_analysis_control::kMaskDir).c_str(),
                                 kel_power_analysis_control::kMaskFile));
    EXPECT_EQ(stored.size(), good.size());

    pa.set_analysis_load_file_path("Local:/crossing.csv", 19, true);
    toggle_pa_import_win(gScreen(), 6);
    pa_import_win_list().front()->import_file();
    EXPECT_EQ(last_prompt_text(), prompt_text("MSG_ERROR_INVALID_SOA_MASK"));
    EXPECT_EQ(pa.get_soa_mask_points(false).size(), good.size());
    ASSERT_TRUE(pa.read_soa_mask(&stored, root.host(kel_power_analysis_control::kMaskDir).c_str(),
                                 kel_power_analysis_control::kMaskFile));
    EXPECT_EQ(stored.size(), good.size());
}

TEST_F(PaWindows, LeavingThePageClosesItsFileWindows) {
    open_page();
    toggle_pa_export_win(gScreen(), 0);
    ASSERT_EQ(pa_export_win_list().size(), 1u);
    kel_power_analysis_set::toggle(gScreen());
    deliver();
    EXPECT_TRUE(pa_export_win_list().empty());

    // The SOA page opens both kinds and closes both as it goes.
    pa.set_analysis_type(6, true);
    kel_power_analysis_set::toggle(gScreen());
    ASSERT_NE(dynamic_cast<kel_soa*>(kel_power_analysis_set::instance()->get_page()), nullptr);
    toggle_pa_export_win(gScreen(), 6);
    toggle_pa_import_win(gScreen(), 6);
    ASSERT_EQ(pa_export_win_list().size(), 1u);
    ASSERT_EQ(pa_import_win_list().size(), 1u);
    kel_power_analysis_set::toggle(gScreen());
    deliver();
    EXPECT_TRUE(pa_export_win_list().empty());
    EXPECT_TRUE(pa_import_win_list().empty());
    pa.set_analysis_type(0, true);
}

TEST_F(PaWindows, TheSettingsWindowAndTheTableRenderToPngs) {
    kel_power_quality_table_win* w = open_table();
    ASSERT_NE(w, nullptr);
    measured(kPowerFactor, 0, 1, 0.866f);
    measured(kPhaseAngle, 0, 1, 30.0f);
    kel_meas_control::instance().set_meas_is_on(true, true);
    deliver();
    w->set_size(1000, 300);
    w->relayout();
    w->rebuild_rows();
    save_png("power_quality_table.png");
    open_page();
    save_png("power_analysis_set.png");
}

} // namespace
