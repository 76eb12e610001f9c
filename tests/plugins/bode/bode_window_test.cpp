// The Bode window on the toolkit's memory display: the modal rule, the settings page's cells,
// the plot's axes, scales, cursors and margins, the point table, the result page, the export,
// display-settings and load windows, and a picture of the window during a simulated sweep.
#include "tests/plugins/bode/bode_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "ui/10_3_inch/bode/kel_bode_amp_box.h"
#include "ui/10_3_inch/bode/kel_bode_basic_set.h"
#include "ui/10_3_inch/bode/kel_bode_display_set.h"
#include "ui/10_3_inch/bode/kel_bode_file_export_win.h"
#include "ui/10_3_inch/bode/kel_bode_load_view.h"
#include "ui/10_3_inch/bode/kel_bode_result.h"
#include "ui/10_3_inch/bode/kel_bode_scale.h"
#include "ui/10_3_inch/bode/kel_bode_table.h"
#include "ui/10_3_inch/bode/kel_bode_view.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "data/language/language_package.h"
#include "data/lvgl_interface/kel_line.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_path_box.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_window.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

using namespace bode_test;

namespace {

constexpr const char* kPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc";
constexpr const char* kLocalStorage = "/run/media/mmcblk0p8/storage";

bool visible(kel_obj* o) { return o && o->obj && !lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }

std::string text_of(kel_label* l) { return l && l->obj ? lv_label_get_text(l->obj) : ""; }

void changed(kel_obj* o) { o->send_event(LV_EVENT_VALUE_CHANGED, nullptr); }

void click(kel_obj* o) { lv_event_send(o->obj, LV_EVENT_CLICKED, nullptr); }

class BodeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The rig's root already links the user-interface font (the report's font too).
        fresh();
        // The generated pictures, where the windows look for them.
        const std::filesystem::path pics = host(kPictures);
        if (!std::filesystem::exists(pics)) {
            std::filesystem::create_directories(pics.parent_path());
            std::filesystem::create_directory_symlink(BODE_TEST_PICTURES, pics);
        }
        std::filesystem::remove_all(host(kLocalStorage));
        std::filesystem::create_directories(host(kLocalStorage));
        lv_init();
        disp = lv_port_disp_init();
        lv_disp_set_theme(disp, nullptr);
        register_custom_events();
        gScreen_reset_for_test();
    }
    void TearDown() override {
        for (kel_window* w : std::vector<kel_window*>(window_vec()))
            if (w->obj)
                w->close();
        cycle();
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        kasv_font_manager::instance().reset_for_test();
    }
    void cycle() {
        for (int i = 0; i < 4; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
        lv_refr_now(nullptr);
        obj_destroy_release();
    }
    bode_model& m() { return bode().model(); }
    // n points of a first-order low-pass at fc, from 100 Hz upwards, as a sweep leaves them.
    void low_pass(int n, double fc = 10000) {
        for (int i = 0; i < n; ++i) {
            const double f = 100.0 * std::pow(10.0, 4.0 * i / std::max(1, n - 1));
            const double r = f / fc;
            *bode().point(i) = bode_point{static_cast<float>(f), 1.0f, static_cast<float>(-10 * std::log10(1 + r * r)),
                                          static_cast<float>(-std::atan(r) * 180 / M_PI)};
        }
        m().set_scan_index(n, true);
        m().set_finish_point(n, true);
    }
    kel_bode_view* open() {
        kel_bode_view* v = kel_bode_view::new_del_instance(gScreen());
        cycle();
        return v;
    }
    lv_disp_t* disp = nullptr;
};

// ---- window and settings page --------------------------------------------------------------

TEST_F(BodeWindow, SwitchingOnMakesTheWindowModalAndOffRestoresIt) {
    kel_bode_view* v = open();
    ASSERT_TRUE(v && v->basic && v->result);
    EXPECT_EQ(v->tabview->get_active(), 0);
    EXPECT_TRUE(v->outside_close);
    click(v->basic->on_switch->btn);
    cycle();
    EXPECT_TRUE(m().get_bode_apply_raw());
    EXPECT_EQ(v->tabview->get_active(), 1);
    EXPECT_TRUE(visible(v->close_btn)) << "the way out of a sweep: closing ends it";
    EXPECT_FALSE(visible(v->help_btn));
    EXPECT_FALSE(v->outside_close);
    ASSERT_TRUE(v->backdrop);
    EXPECT_EQ(lv_obj_get_parent(v->obj), v->backdrop->obj);
    EXPECT_TRUE(v->basic->content->is_disabled());
    // A touch outside lands on the backdrop and closes nothing.
    window_press_dispatch(2, 300);
    cycle();
    EXPECT_EQ(kel_bode_view::get_instance(), v);

    click(v->basic->on_switch->btn);
    cycle();
    EXPECT_FALSE(m().get_bode_apply_raw());
    EXPECT_EQ(v->backdrop, nullptr);
    EXPECT_EQ(lv_obj_get_parent(v->obj), gScreen()->obj);
    EXPECT_TRUE(visible(v->close_btn));
    EXPECT_TRUE(visible(v->help_btn));
    EXPECT_TRUE(v->outside_close);
    EXPECT_FALSE(v->basic->content->is_disabled());
}

TEST_F(BodeWindow, ClosingDuringASweepStopsItAndTheLauncherShowsTheResultTab) {
    bode().start_stop(true, true);
    bode_launcher_entry();
    cycle();
    kel_bode_view* v = kel_bode_view::get_instance();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->tabview->get_active(), 1);
    EXPECT_EQ(kel_bode_view::new_del_instance(gScreen()), nullptr);
    cycle();
    EXPECT_EQ(kel_bode_view::get_instance(), nullptr);
    EXPECT_FALSE(m().get_bode_apply_raw());
    // Off, the entry toggles.
    bode_launcher_entry();
    EXPECT_TRUE(kel_bode_view::get_instance());
    bode_launcher_entry();
    EXPECT_EQ(kel_bode_view::get_instance(), nullptr);
}

TEST_F(BodeWindow, ChannelsSwapAndThePointsBoxCountsWithoutTheEndPoints) {
    kel_bode_basic_set* p = open()->basic;
    m().set_dut_in(0, true);
    m().set_dut_out(1, true);
    cycle();
    p->dut_in->set_selected(1);
    changed(p->dut_in);
    cycle();
    EXPECT_EQ(m().get_dut_in(), 1u);
    EXPECT_EQ(m().get_dut_out(), 0u);
    EXPECT_EQ(p->dut_out->get_selected(), 0);

    m().set_scan_point(1002, true);
    cycle();
    EXPECT_EQ(p->points->get_value(), 1000);
    m().set_scan_point(3, true);
    cycle();
    EXPECT_EQ(p->points->get_value(), 1);
    p->points->set_value(40);
    changed(p->points);
    EXPECT_EQ(m().get_scan_point(), 42);
}

TEST_F(BodeWindow, TheLoadClampsAmplitudesAndATypedAmplitudeIsKept) {
    m().set_src_lode(true, false);
    m().set_amplitude_fixed(5.0, false);
    m().set_amplitude(0, 5.0, false);
    m().set_amplitude(1, 0.01, false);
    kel_bode_basic_set* p = open()->basic;
    EXPECT_NEAR(p->fixed_amp->get_value(), 5.0, 1e-9);
    p->load_box->set_selected(0);
    changed(p->load_box);
    cycle();
    EXPECT_NEAR(m().get_amplitude_fixed(), 3.0, 1e-9);
    EXPECT_NEAR(m().get_amplitude(0), 3.0, 1e-9);
    EXPECT_NEAR(m().get_amplitude(1), 0.01, 1e-9);
    EXPECT_EQ(p->fixed_limits.max_value, 3.0);
    EXPECT_EQ(p->amp_boxes[0]->limits.max_value, 3.0);
    p->load_box->set_selected(1);
    changed(p->load_box);
    cycle();
    EXPECT_NEAR(m().get_amplitude_fixed(), 3.0, 1e-9);
    EXPECT_NEAR(m().get_amplitude(1), 0.02, 1e-9);
    EXPECT_EQ(p->fixed_limits.min_value, 0.02);
    EXPECT_EQ(p->fixed_limits.def_value, 0.02);

    // Into 50 ohm: the spin keys are held to 3 V, a typed value is stored as typed.
    m().set_src_lode(false, true);
    cycle();
    kel_bode_amp_box* b = p->amp_boxes[2];
    b->spinbox->set_value_quiet(4.5);
    changed(b);
    EXPECT_NEAR(m().get_amplitude(2), 3.0, 1e-9);
    b->spinbox->set_input_value(0.015);
    b->send_event(get_event_keyboard(), nullptr);
    EXPECT_NEAR(m().get_amplitude(2), 0.015, 1e-9);

    // One amplitude shows the fixed box, per-decade amplitudes the panel.
    p->amp_mode_box->set_selected(1);
    changed(p->amp_mode_box);
    cycle();
    EXPECT_FALSE(visible(p->fixed_amp));
    EXPECT_TRUE(visible(p->amp_panel));
}

TEST_F(BodeWindow, ASectionWithoutItemsFallsBackToItsPlaceholders) {
    // A package whose "BODE" section has only its title.
    const std::string menu = host(std::string(LANGUAGE_ROOT) + "/LNG_00/Menu.txt");
    std::ifstream in(menu);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto a = all.find("<MENU BODE>"), b = all.find("</MENU BODE>");
    ASSERT_NE(a, std::string::npos);
    {
        std::ofstream out(menu);
        out << all.substr(0, a) << "<MENU BODE>\nL1><Bode>\n" << all.substr(b);
    }
    kel_bode_view* v = open();
    {
        std::ofstream out(menu);
        out << all;
    }
    ASSERT_TRUE(v);
    ASSERT_EQ(v->tabview->pages.size(), 2u);
    EXPECT_STREQ(v->option_texts[0], "menu error");
    EXPECT_STREQ(v->option_texts[1], "menu error");
    EXPECT_STREQ(v->basic->on_switch->get_title_text(), "without menu");
}

// ---- plot ------------------------------------------------------------------------------------

struct AxisCase {
    const char* name;
    int start, end;
    std::vector<std::string> labels;
};

TEST_F(BodeWindow, TheFrequencyAxisLabelsEachDecade) {
    const AxisCase cases[] = {
        {"an octave at least", 50, 60, {"100"}},
        {"full span", 50, 50000000, {"100", "1k", "10k", "100k", "1M", "10M"}},
    };
    kel_bode_scale* s = open()->result->plot;
    for (const AxisCase& c : cases) {
        m().set_start_rate_disp_hz(c.start, true);
        m().set_end_rate_disp_hz(c.end, true);
        cycle();
        std::vector<std::string> shown;
        for (kel_label* l : s->freq_labels)
            if (visible(l))
                shown.push_back(text_of(l));
        EXPECT_EQ(shown, c.labels) << c.name;
    }
    // 50..60 Hz is drawn as 50..100 Hz: the label 100 sits at the right edge.
    m().set_start_rate_disp_hz(50, true);
    m().set_end_rate_disp_hz(60, true);
    cycle();
    EXPECT_EQ(s->freq_labels[0]->get_x(), s->x1 - 10);
}

TEST_F(BodeWindow, AGainCentreBetweenLabelsDrawsATealZeroLine) {
    kel_bode_scale* s = open()->result->plot;
    auto teal_run = [&](int y) {
        int n = 0;
        for (int x = s->x0; x <= s->x1; ++x)
            n += s->pixel(x, y) == kel_bode_scale::kGainColour;
        return n;
    };
    m().set_amplitude_base(10, true);
    m().set_amplitude_offset(5, true);
    cycle();
    std::vector<std::string> labels;
    for (kel_label* l : s->gain_labels)
        labels.push_back(text_of(l));
    EXPECT_EQ(labels, (std::vector<std::string>{"45", "35", "25", "15", "5", "-5", "-15", "-25", "-35"}));
    const int yz = s->y0 + (s->y1 - s->y0) * 9 / 16; // 4.5 of 8 divisions from the top
    EXPECT_GT(teal_run(yz), (s->x1 - s->x0) / 2);
    EXPECT_TRUE(visible(s->gain_zero_label));
    m().set_amplitude_offset(0, true);
    cycle();
    EXPECT_EQ(text_of(s->gain_labels[4]), "0");
    EXPECT_FALSE(visible(s->gain_zero_label));
    for (int y = s->y0; y <= s->y1; ++y)
        EXPECT_LT(teal_run(y), 10) << y;
}

TEST_F(BodeWindow, AGainOnlyAnalysisHidesEveryPhaseElement) {
    low_pass(5);
    kel_bode_scale* s = open()->result->plot;
    EXPECT_TRUE(visible(s->phase_trace));
    EXPECT_NE(text_of(s->readout1).find(','), std::string::npos);
    m().set_mode(1, true);
    cycle();
    for (kel_obj* o : {(kel_obj*)s->phase_trace, (kel_obj*)s->phase_marker1, (kel_obj*)s->phase_marker2,
                       (kel_obj*)s->deg_label, (kel_obj*)s->pm_label, (kel_obj*)s->phase_zero_label})
        EXPECT_FALSE(visible(o));
    for (kel_label* l : s->phase_labels)
        EXPECT_FALSE(visible(l));
    s->update_cursor1();
    EXPECT_EQ(text_of(s->readout1), bode_point_text(0, false));
    EXPECT_EQ(text_of(s->readout1).find(','), std::string::npos);
    EXPECT_NE(text_of(s->readout1).find("Hz"), std::string::npos);
}

TEST_F(BodeWindow, CursorsStayOnDrawnPoints) {
    kel_bode_scale* s = open()->result->plot;
    // Without points knob steps leave both cursors at 0.
    m().set_cursor_selindex(2, true);
    s->handle_key(kel_bode_scale::kKeyUp);
    EXPECT_EQ(m().get_cursor_select1(), 0);
    EXPECT_EQ(m().get_cursor_select2(), 0);

    low_pass(3);
    cycle();
    EXPECT_EQ(m().get_cursor_select2(), 2); // the newest point
    for (int i = 0; i < 5; ++i)
        s->handle_key(kel_bode_scale::kKeyUp);
    EXPECT_EQ(m().get_cursor_select1(), 2);
    EXPECT_EQ(m().get_cursor_select2(), 2);
    s->handle_key(kel_bode_scale::kKeySelect);
    EXPECT_EQ(m().get_cursor_selindex(), 0u);

    // A cursor cell past the points (the cell allows 1002) stands on the last drawn point.
    m().set_cursor_select1(1002, true);
    cycle();
    EXPECT_EQ(s->cursor1->get_x(), s->gain_pts[2].x - kel_bode_scale::kCursorHalf);
    EXPECT_EQ(text_of(s->readout1), bode_point_text(2, true));
}

// A new point moves the index, the count and six display scales, every one bound to the
// plot: the board is cleared and drawn once for them, from the cells as they end up.
TEST_F(BodeWindow, ANewPointRedrawsThePlotOnce) {
    kel_bode_scale* s = open()->result->plot;
    low_pass(5);
    cycle();
    const int before = s->redraw_count();
    bode().apply_auto_scale();
    m().set_scan_index(5, true);
    m().set_finish_point(5, true);
    cycle();
    EXPECT_EQ(s->redraw_count(), before + 1);
    EXPECT_EQ(m().get_cursor_select2(), 4) << "drawn with the newest point";
    cycle();
    EXPECT_EQ(s->redraw_count(), before + 1) << "nothing left over for a later pass";
}

TEST_F(BodeWindow, DraggingPicksTheNearerPointAndTheLaterOneHalfWay) {
    kel_bode_scale* s = open()->result->plot;
    m().set_start_rate_disp_hz(100, true);
    m().set_end_rate_disp_hz(10000, true);
    cycle();
    const int px = 100;
    double ls, le;
    s->span(&ls, &le);
    const float f = static_cast<float>(std::pow(10.0, px * (le - ls) / (s->x1 - s->x0) + ls));
    struct {
        const char* name;
        float below, above;
        int expected;
    } const cases[] = {{"nearer the lower", f - 1.0f, f + 2.0f, 1}, {"half-way", f - 1.0f, f + 1.0f, 2},
                       {"nearer the upper", f - 2.0f, f + 1.0f, 2}};
    for (const auto& c : cases) {
        *bode().point(0) = bode_point{50, 1, 0, 0};
        *bode().point(1) = bode_point{c.below, 1, 0, 0};
        *bode().point(2) = bode_point{c.above, 1, 0, 0};
        m().set_finish_point(3, false);
        m().set_cursor_selindex(0, false);
        m().set_cursor_select1(0, false);
        s->move_select(px);
        EXPECT_EQ(m().get_cursor_select1(), c.expected) << c.name;
    }
}

TEST_F(BodeWindow, MarginTextsShowDashesWithoutACrossing) {
    kel_bode_scale* s = open()->result->plot;
    EXPECT_EQ(text_of(s->gm_label), "GM: ---");
    EXPECT_EQ(text_of(s->pm_label), "PM: ---");
    m().set_gm_amp(12, true);
    m().set_gm_fre(1000, true);
    m().set_pm_pha(45, true);
    m().set_pm_fre(2500, true);
    cycle();
    EXPECT_EQ(text_of(s->gm_label), "GM:12dB@1kHz");
    EXPECT_EQ(text_of(s->pm_label), "PM:45\xC2\xB0@2.5kHz");
}

// ---- table, result page, export ---------------------------------------------------------------

TEST_F(BodeWindow, TheTableFollowsTheModeAndTheSweep) {
    kel_bode_table* t = open()->result->table;
    EXPECT_EQ(t->columns, 5);
    EXPECT_EQ(std::vector<uint16_t>(t->widths, t->widths + 5), (std::vector<uint16_t>{62, 124, 124, 124, 124}));
    EXPECT_EQ(t->rows_per_page, 200u);
    m().set_mode(1, true);
    cycle();
    EXPECT_EQ(t->columns, 4);
    EXPECT_EQ(std::vector<uint16_t>(t->widths, t->widths + 4), (std::vector<uint16_t>{80, 160, 160, 160}));
    low_pass(250);
    cycle();
    EXPECT_EQ(t->row_total, 250u);
    EXPECT_EQ(t->page_count, 2u);
    EXPECT_EQ(std::string(t->get_cell_text(0, 0)), "1");
    EXPECT_EQ(std::string(t->get_cell_text(0, 1)), bode().row_text(0, 1));
    m().set_finish_point(0, true);
    cycle();
    EXPECT_EQ(t->row_total, 0u);
}

TEST_F(BodeWindow, TheTableSwitchSizesThePlotAndRunningDisablesTheFileButtons) {
    kel_bode_view* v = open();
    v->set_active_tab(1);
    kel_bode_result* r = v->result;
    EXPECT_EQ(r->plot->x1 - r->plot->x0, kel_bode_result::kPlotAlone);
    EXPECT_FALSE(visible(r->table_panel));
    click(r->table_switch->btn);
    cycle();
    EXPECT_TRUE(m().get_table_select());
    EXPECT_EQ(r->plot->x1 - r->plot->x0, kel_bode_result::kPlotWithTable);
    // No points yet: the right cursor stands on the plot's right edge.
    EXPECT_EQ(r->plot->cursor2->get_x(), r->plot->x1 - kel_bode_scale::kCursorHalf);
    EXPECT_TRUE(visible(r->table_panel) && visible(r->export_btn) && visible(r->load_btn));
    // Plot, texts under it, table and buttons stay inside the page, the page inside the screen,
    // and the phase scale's texts left of the table.
    lv_obj_update_layout(lv_scr_act());
    const lv_area_t page = lv_obj_get_parent(r->obj)->coords; // the tab page
    EXPECT_TRUE(page.x1 >= 0 && page.y1 >= 0 && page.x2 < lv_disp_get_hor_res(disp) && page.y2 < lv_disp_get_ver_res(disp))
        << page.x1 << "," << page.y1 << "," << page.x2 << "," << page.y2;
    for (kel_obj* o : {static_cast<kel_obj*>(r->plot), static_cast<kel_obj*>(r->table_panel),
                       static_cast<kel_obj*>(r->plot->pm_label), static_cast<kel_obj*>(r->plot->readout2),
                       static_cast<kel_obj*>(r->load_btn)}) {
        const lv_area_t a = o->obj->coords;
        EXPECT_TRUE(a.x1 >= page.x1 && a.y1 >= page.y1 && a.x2 <= page.x2 && a.y2 <= page.y2)
            << a.x1 << "," << a.y1 << "," << a.x2 << "," << a.y2;
    }
    m().set_phase_base(45, true); // labels 180 down to -180
    cycle();
    lv_obj_update_layout(lv_scr_act());
    for (kel_label* l : r->plot->phase_labels)
        EXPECT_LT(l->obj->coords.x2, r->table_panel->obj->coords.x1);
    EXPECT_FALSE(r->export_btn->disabled_overlay && visible(r->export_btn->disabled_overlay));
    m().set_bode_apply(true, true);
    cycle();
    EXPECT_TRUE(r->export_btn->disabled_overlay && visible(r->export_btn->disabled_overlay));
    EXPECT_TRUE(r->load_btn->disabled_overlay && visible(r->load_btn->disabled_overlay));
    m().set_bode_apply(false, true);
    click(r->table_switch->btn);
    cycle();
    EXPECT_EQ(r->plot->x1 - r->plot->x0, kel_bode_result::kPlotAlone);
    EXPECT_FALSE(visible(r->export_btn));
}

TEST_F(BodeWindow, ExportOffersCsvAndPdfAndWritesThroughTheController) {
    m().set_save_file_type(kel_bode_file_export_win::kTypeHtml, false);
    m().set_save_file_name("sweep", 5, false);
    m().set_save_file_path("Local", 5, false);
    low_pass(4);
    kel_bode_file_export_win* w = kel_bode_file_export_win::new_del_instance(gScreen());
    cycle();
    // HTML is not offered: the stored choice moves to the first one shown.
    EXPECT_EQ(m().get_save_file_type(), kel_bode_file_export_win::kTypeCsv);
    EXPECT_EQ(w->type_box->get_selected(), kel_bode_file_export_win::kTypeCsv);
    EXPECT_EQ(w->export_file(kel_bode_file_export_win::kTypeHtml, "", ""), -1);
    ASSERT_EQ(w->export_file(kel_bode_file_export_win::kTypeCsv, "", ""), 0);
    std::ifstream csv(host(kLocalStorage) + "/sweep.csv");
    const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("4,"), std::string::npos);
    ASSERT_EQ(w->export_file(kel_bode_file_export_win::kTypePdf, "", ""), 0);
    EXPECT_TRUE(std::filesystem::exists(host(kLocalStorage) + "/sweep.pdf"));
    EXPECT_TRUE(visible(w));
    // A name typed into the box reaches the cell the writers read.
    w->name_box->set_text("other");
    w->name_box->send_event(get_event_keyboard(), nullptr);
    char name[bode_model::kTextSize + 1];
    m().get_save_file_name(name, sizeof name);
    EXPECT_STREQ(name, "other");
}

// ---- display settings and load windows ------------------------------------------------------------

TEST_F(BodeWindow, TheDisplaySettingsShowNoPhaseRowForAGainOnlyAnalysis) {
    for (unsigned char mode : {0, 1}) {
        m().set_mode(mode, false);
        kel_bode_display_set* d = kel_bode_display_set::new_del_instance(gScreen());
        cycle();
        EXPECT_EQ(visible(d->phase_switch), mode == 0);
        EXPECT_EQ(visible(d->phase_scale) || visible(d->phase_offset), mode == 0);
        EXPECT_EQ(d->disp_start->get_y(), mode == 0 ? d->phase_switch->get_y2() + 20 : d->gain_switch->get_y2() + 20);
        // Every row shows whole: the frequency row and the Automatic button end inside the window.
        const int foot = d->get_background()->get_height();
        EXPECT_LT(d->disp_start->get_y2(), foot) << "mode " << int(mode);
        EXPECT_LT(d->auto_btn->get_y2(), foot) << "mode " << int(mode);
        kel_bode_display_set::new_del_instance(gScreen());
        cycle();
        EXPECT_EQ(kel_bode_display_set::get_instance(), nullptr);
    }
}

TEST_F(BodeWindow, AutoCopiesTheLastSweepsScalesAndTheBoxesWriteTheirCells) {
    kel_bode_display_set* d = kel_bode_display_set::new_del_instance(gScreen());
    cycle();
    m().set_auto_amp_base(20, false);
    m().set_auto_amp_offset(-30, false);
    m().set_auto_phase_base(45, false);
    m().set_auto_phase_offset(-90, false);
    click(d->auto_btn);
    cycle();
    EXPECT_EQ(m().get_amplitude_base(), 20);
    EXPECT_EQ(m().get_amplitude_offset(), -30);
    EXPECT_EQ(m().get_phase_base(), 45);
    EXPECT_EQ(m().get_phase_offset(), -90);
    EXPECT_NEAR(d->gain_scale->get_value(), 20, 1e-9);
    d->phase_offset->spinbox->set_input_value(30);
    d->phase_offset->send_event(get_event_keyboard(), nullptr);
    EXPECT_EQ(m().get_phase_offset(), 30);
    click(d->gain_switch->btn);
    EXPECT_FALSE(m().get_amp_disp_switch());
}

TEST_F(BodeWindow, TheLoadWindowKeepsThePathAndClosesAfterLoading) {
    kel_bode_load_view* w = kel_bode_load_view::new_del_instance(gScreen());
    cycle();
    EXPECT_EQ(w->path_box->get_path(), "Local:/Bode.csv");
    w->path_box->set_text("Local:/missing.csv");
    changed(w->path_box);
    char path[bode_model::kTextSize + 1];
    m().get_load_file(path, sizeof path);
    EXPECT_STREQ(path, "Local:/missing.csv");
    last_prompt();
    click(w->load_btn);
    cycle();
    EXPECT_EQ(kel_bode_load_view::get_instance(), nullptr);
    EXPECT_EQ(last_prompt(), prompt_text(79));
}

// ---- a picture of the window during a sweep --------------------------------------------------------

TEST_F(BodeWindow, PictureDuringASimulatedSweep) {
    m().set_amplitude_base(10, false);
    m().set_amplitude_offset(-20, false);
    m().set_phase_base(20, false);
    m().set_phase_offset(-40, false);
    m().set_start_rate_disp_hz(100, false);
    m().set_end_rate_disp_hz(1000000, false);
    m().set_table_select(true, false);
    m().set_scan_point(41, false);
    kel_bode_view* v = open();
    const std::string dir = std::string(OSC_BUILD_DIR) + "/bode_gallery";
    std::filesystem::create_directories(dir);
    auto shoot = [&](const char* name) {
        lv_refr_now(nullptr);
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(osc::toolkit::write_png(path, reinterpret_cast<const lv_color_t*>(ui_plane_pixels()), kUiHorRes,
                                            kUiVerRes));
        EXPECT_EQ(
            std::system(("pngcheck -q '" + path + "' >/dev/null 2>&1 || ! command -v pngcheck >/dev/null").c_str()), 0);
    };
    shoot("bode_settings.png");
    bode().start_stop(true, true);
    low_pass(30);
    m().set_gm_fre(0, true);
    cycle();
    ASSERT_EQ(v->tabview->get_active(), 1);
    shoot("bode_sweep.png");
    bode().start_stop(false, true);
    cycle();
    kel_bode_file_export_win* w = kel_bode_file_export_win::new_del_instance(gScreen());
    cycle();
    shoot("bode_export.png");
    click(w->type_box->get_drop_btn());
    cycle();
    shoot("bode_export_list.png");
    bode().start_stop(false, true);
}

} // namespace
