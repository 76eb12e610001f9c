// The windows and tiles of the measurement settings and statistics as the screen shows them:
// each is drawn, written below the build folder (meas_gallery/) for looking at, and checked in
// a few places (the window's background, the histogram's bars, the trend's line).
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/lvgl_interface/kel_img.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "ui/10_3_inch/meas/kel_meas_set.h"
#include "ui/10_3_inch/meas/kel_meas_set_item.h"
#include "ui/10_3_inch/meas/kel_meas_set_item_rms_unit.h"
#include "ui/10_3_inch/meas/kel_meas_unit_base.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_histogram_win.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "ui/10_3_inch/meas/kel_stati_trend_win.h"
#include "widgets/kel_tabview.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"
#include "platform/mono_clock.h"
#include "toolkit/tk_mem_disp.h"

namespace osc::test {
namespace {

class MeasRenderTest : public MeasUiTest {
protected:
    void TearDown() override {
        if (kel_meas_set::get_instance())
            kel_meas_set::new_del_instance(gScreen());
        if (kel_meas_set_item::get_instance())
            kel_meas_set_item::new_del_instance(gScreen(), 0);
        for (auto* d : std::vector<kel_meas_set_item_rms_unit*>(kel_meas_set_item_rms_unit::instances))
            d->close();
        MeasUiTest::TearDown();
    }
    std::string render(const char* name) {
        cycle();
        const std::string dir = std::string(OSC_BUILD_DIR) + "/meas_gallery";
        std::system(("mkdir -p '" + dir + "'").c_str());
        lv_refr_now(disp);
        const std::string path = dir + "/" + name;
        const bool ok =
            osc::toolkit::write_png(path, (const lv_color_t*)ui_plane_pixels(), kUiHorRes, kUiVerRes);
        EXPECT_TRUE(ok) << path;
        EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
        return path;
    }
    static lv_area_t area(kel_obj* o) {
        lv_area_t a{};
        lv_obj_update_layout(o->obj);
        lv_obj_get_coords(o->obj, &a);
        return a;
    }
};

TEST_F(MeasRenderTest, AdvancedSettingsBothTabs) {
    m().set_ampl_method(1, false);
    m().set_top_method(1, false);
    kel_meas_set::new_del_instance(gScreen());
    kel_meas_set* w = kel_meas_set::get_instance();
    ASSERT_NE(w, nullptr);
    render("meas_set_tab0.png");
    const lv_area_t a = area(w);
    EXPECT_EQ(a.x2 - a.x1 + 1, 700);
    EXPECT_EQ(a.y2 - a.y1 + 1, 450);
    EXPECT_EQ(screen_px((a.x1 + a.x2) / 2, a.y1 + 10), 0x2C3038u) << "the title bar";
    // The illustration shows the upper variant.
    const lv_area_t p = area(w->threshold_picture);
    EXPECT_EQ(screen_px(p.x1 + 5, p.y1 + 5), 0x16181Cu);
    w->tabview->set_active(1);
    render("meas_set_tab1.png");
}

TEST_F(MeasRenderTest, ItemWindowAndDbmDialog) {
    kel_meas_set_item::new_del_instance(gScreen(), 0);
    render("meas_set_item_rms.png");
    kel_meas_set_item_rms_unit::new_instance();
    render("meas_set_item_dialog.png");
    kel_meas_set_item_rms_unit::instances.front()->close();
    kel_meas_set_item::new_del_instance(gScreen(), 0);
    kel_meas_set_item::new_del_instance(gScreen(), 1);
    render("meas_set_item_burst.png");
    kel_meas_set_item::new_del_instance(gScreen(), 1);
    kel_meas_set_item::new_del_instance(gScreen(), 2);
    render("meas_set_item_setup_hold.png");
}

TEST_F(MeasRenderTest, MeasurementMenu) {
    m().set_meas_is_on(true, false);
    kel_meas_app::new_del_instance(gScreen());
    render("meas_app.png");
    kel_meas_app* w = kel_meas_app::get_instance();
    ASSERT_NE(w, nullptr);
    const lv_area_t a = area(w->buttons[kel_meas_app::kMeas]);
    EXPECT_EQ(screen_px(a.x1 + 10, a.y1 + 10), 0x1E88E5u) << "the result area's button shows on";
    const lv_area_t b = area(w->buttons[kel_meas_app::kSnap]);
    EXPECT_EQ(screen_px(b.x1 + 10, b.y1 + 10), 0x2C3038u);
    kel_meas_app::new_del_instance(gScreen());
}

TEST_F(MeasRenderTest, TilesAndStatisticsWindows) {
    osc::MeasStatistics r(4, 5, false);
    ScopedFakeClock clock;
    for (int i = 0; i < 400; i++) {
        r.add(static_cast<float>(1.0 + 0.1 * std::sin(i * 0.7) + 0.02 * (i % 7)));
        clock->advance_ms(50);
    }
    auto* plain = new kel_meas_unit_base(gScreen());
    plain->set_pos(20, 60);
    plain->name_label->set_text("Maximum");
    plain->src1_label->set_text("C1");
    plain->layout_labels();
    plain->value_label->set_text("1.2345V");
    render("meas_tile_plain.png");

    m().set_stati_is_on(true, true);
    auto* hist_tile = new kel_meas_unit_base(gScreen());
    hist_tile->set_pos(160, 60);
    auto* trend_tile = new kel_meas_unit_base(gScreen());
    trend_tile->set_pos(300, 60);
    for (kel_meas_unit_base* t : {hist_tile, trend_tile}) {
        t->name_label->set_text("Mean");
        t->src1_label->set_text("C2-");
        t->src2_label->set_text("C3");
        t->layout_labels();
        t->set_statistics(r);
        t->histogram->set_bins(&r.histogram);
        t->histogram->set_format(4, 5, false);
        t->histogram->set_source_info(2, "Mean", 1, 2, true, "V");
        t->trend->set_points(r.trend);
        t->trend->set_format(4, 5, false);
        t->trend->set_source_info(2, "Mean", 1, 2, true, "V");
        t->value_label->set_text("1.0123V");
    }
    hist_tile->show_statistics("V");
    trend_tile->show_statistics("V");
    render("meas_tiles_histogram.png");
    m().set_figure_type(1, true);
    cycle();
    trend_tile->show_statistics("V");
    render("meas_tiles_trend.png");
    const lv_area_t tile = area(trend_tile);
    EXPECT_EQ(tile.y2 - tile.y1 + 1, 216);

    hist_tile->histogram->cb_clicked(nullptr);
    render("meas_histogram_window.png");
    kel_stati_histogram_win* hw = hist_tile->histogram->get_window();
    ASSERT_NE(hw, nullptr);
    const lv_area_t plot = area(hw->plot);
    EXPECT_EQ(plot.x2 - plot.x1 + 1, 320);
    bool red = false;
    for (int x = plot.x1; x <= plot.x2 && !red; x++)
        red = screen_px(x, plot.y2) == 0xFF0000u;
    EXPECT_TRUE(red) << "the bars reach the screen";
    hw->close();
    trend_tile->trend->cb_clicked(nullptr);
    render("meas_trend_window.png");
    kel_stati_trend_win* tw = trend_tile->trend->get_window();
    ASSERT_NE(tw, nullptr);
    const lv_area_t tp = area(tw->plot);
    int grey = 0;
    for (int y = tp.y1; y <= tp.y2; y++)
        for (int x = tp.x1; x <= tp.x2; x++)
            grey += screen_px(x, y) == 0xC8C8C8u;
    EXPECT_GT(grey, 200) << "the trend line is drawn";
}

} // namespace
} // namespace osc::test
