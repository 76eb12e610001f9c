// The power-analysis settings window: its toggle, the page of each type through the strategy
// factory, a remote type change, the texts' fallbacks; and the window monitor opening the
// result windows their cells ask for.
#include "ui/10_3_inch/power_analysis/analysis_set_strategy.h"
#include "base/global_mutexes.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality_table_win.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_window.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "tests/ui/10_3_inch/power_analysis/pa_ui_rig.h"
#include "ui/10_3_inch/power_analysis/power_analysis_windows.h"
#include "usr_lib/window_services.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

using osc::test::PaUi;

class PaSetWindow : public PaUi {
protected:
    static kel_power_analysis_set* window() { return kel_power_analysis_set::instance(); }
};

TEST_F(PaSetWindow, TheToggleOpensAndClosesAndAClosedWindowIsForgotten) {
    kel_power_analysis_set::toggle(gScreen());
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->get_width(), 620);
    EXPECT_EQ(window()->get_height(), 400);
    kel_power_analysis_set::toggle(gScreen());
    EXPECT_EQ(window(), nullptr);
    deliver();

    kel_power_analysis_set::new_del_instance(gScreen());
    kel_power_analysis_set* first = window();
    ASSERT_NE(first, nullptr);
    first->close();  // its close button
    deliver();
    EXPECT_EQ(window(), nullptr);
    kel_power_analysis_set::toggle(gScreen());
    EXPECT_NE(window(), nullptr);

    // A press inside the window, or on the top or bottom bar, leaves it; one on the main screen
    // outside it closes it.
    struct Press {
        std::uint16_t x, y;
        bool closes;
    } presses[] = {{512, 300, false}, {5, 20, false}, {5, 560, false}, {5, 300, true}};
    for (const Press& p : presses) {
        if (!window())
            kel_power_analysis_set::toggle(gScreen());
        window_press_dispatch(p.x, p.y);
        deliver();
        EXPECT_EQ(window() == nullptr, p.closes) << p.x << "," << p.y;
    }
}

TEST_F(PaSetWindow, TheSwitchAndTypeWriteTheControlAndARemoteTypeReplacesThePage) {
    kel_power_analysis_set::toggle(gScreen());
    kel_power_analysis_set* w = window();
    ASSERT_NE(dynamic_cast<kel_power_quality*>(w->get_page()), nullptr);
    EXPECT_EQ(w->get_page()->get_y(), w->get_separator()->get_y2() + 20);
    EXPECT_EQ(w->get_type_btn()->get_x(), (620 - 10) / 2);

    // Switched on here, the selected analysis is set up at once (power quality: its diagram).
    w->get_switch()->btn->set_checked(true);
    w->get_switch()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(pa.get_analysis_switch(), 1);
    EXPECT_TRUE(pa.get_pwr_quality_power_diagram());

    pa.set_analysis_type(1, true);  // as a remote command writes it: no set-up
    deliver();
    EXPECT_EQ(w->get_type_btn()->get_selected(), 1);
    EXPECT_NE(w->get_page(), nullptr);
    EXPECT_EQ(dynamic_cast<kel_power_quality*>(w->get_page()), nullptr);
    EXPECT_FALSE(pa.get_cur_harmonics_table());
    EXPECT_FALSE(pa.get_pwr_quality_power_diagram());

    // Another type chosen here while the analysis is on is set up as well.
    choose(w->get_type_btn(), 0);
    EXPECT_EQ(pa.get_analysis_type(), 0);
    EXPECT_TRUE(pa.get_pwr_quality_power_diagram());
    deliver();
    EXPECT_NE(dynamic_cast<kel_power_quality*>(w->get_page()), nullptr);

    static std::string opened;
    get_window_services().open_help = [](const char* c) { opened = c; };
    w->on_help();
    EXPECT_EQ(opened, "POWERANALYSIS");
}

// A long page runs below the window: a press on its blank left margin must land on the page
// area (which scrolls it), not on the window, or the lowest rows stay out of reach.
TEST_F(PaSetWindow, ABlankPartOfALongPageTakesTheDragThatScrollsIt) {
    pa.set_analysis_type(1, true);
    deliver();
    kel_power_analysis_set::toggle(gScreen());
    kel_power_analysis_set* w = window();
    ASSERT_NE(w, nullptr);
    lv_obj_t* area = w->get_content()->obj;
    lv_obj_update_layout(area);
    ASSERT_GT(lv_obj_get_scroll_bottom(area), 0) << "the harmonics page is longer than the window";

    lv_area_t box;
    lv_obj_get_coords(area, &box);
    lv_point_t margin{static_cast<lv_coord_t>(box.x1 + 5), static_cast<lv_coord_t>(box.y2 - 10)};
    lv_obj_t* pressed = lv_indev_search_obj(lv_disp_get_layer_top(nullptr), &margin);
    if (!pressed)
        pressed = lv_indev_search_obj(lv_scr_act(), &margin);
    lv_obj_t* o = pressed;
    while (o && o != area && lv_obj_has_flag(o, LV_OBJ_FLAG_SCROLL_CHAIN))
        o = lv_obj_get_parent(o);
    EXPECT_EQ(o, area);
    EXPECT_TRUE(lv_obj_has_flag(area, LV_OBJ_FLAG_SCROLLABLE));

    lv_obj_scroll_to_y(area, lv_obj_get_scroll_bottom(area), LV_ANIM_OFF);
    lv_obj_update_layout(area);
    EXPECT_EQ(lv_obj_get_scroll_bottom(area), 0);
    EXPECT_GT(lv_obj_get_scroll_y(area), 0);
}

TEST_F(PaSetWindow, TheFactoryBuildsTypesWithAStrategyAndNothingElse) {
    EXPECT_NE(create_analysis_set_strategy(0), nullptr);
    EXPECT_EQ(create_analysis_set_strategy(-1), nullptr);
    EXPECT_EQ(create_analysis_set_strategy(10), nullptr);
    // A type registered later builds its own page; clearing it empties the page area again.
    register_analysis_set_strategy(9, [] {
        struct plain : analysis_set_strategy_base {
            kel_obj* create_page(kel_obj* parent) override { return new kel_img(parent, ""); }
        };
        return std::unique_ptr<analysis_set_strategy_base>(new plain());
    });
    pa.set_analysis_type(9, true);
    kel_power_analysis_set::toggle(gScreen());
    EXPECT_NE(dynamic_cast<kel_img*>(window()->get_page()), nullptr);
    register_analysis_set_strategy(9, nullptr);
    window()->rebuild_page();
    EXPECT_EQ(window()->get_page(), nullptr);
}

TEST_F(PaSetWindow, ASectionWithoutItsSecondEntryShowsWithoutMenuAndTwoMenuErrors) {
    const std::string file = root.host(menu_file());
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    const std::string original = all.str();
    std::string cut = original;
    const std::size_t from = cut.find("<MENU POWER_ANALYSIS_SET>");
    ASSERT_NE(from, std::string::npos);
    const std::size_t type_row = cut.find("L2><Type>", from);
    const std::size_t end = cut.find("</MENU POWER_ANALYSIS_SET>", from);
    cut.erase(type_row, end - type_row);
    std::ofstream(file, std::ios::trunc) << cut;
    kel_power_analysis_set::toggle(gScreen());
    std::ofstream(file, std::ios::trunc) << original;
    kel_drop_btn_title* t = window()->get_type_btn();
    EXPECT_STREQ(t->get_title_label() ? lv_label_get_text(t->get_title_label()->obj) : "", "without menu");
    ASSERT_EQ(t->get_count(), 2);
    EXPECT_STREQ(t->get_text(0), "menu error");
    EXPECT_STREQ(t->get_text(1), "menu error");
}

TEST_F(PaSetWindow, TheMonitorOpensTheResultTableOnARemoteChangeAndJoinsTheMainScreen) {
    connect_power_analysis_windows();
    power_analysis_screen_parts& p = get_main_screen_parts().power_analysis;
    ASSERT_TRUE(p.create_monitor);
    p.create_monitor(gScreen());
    EXPECT_EQ(kel_power_quality_table_win::instance(), nullptr);

    pa.set_analysis_switch(true, true);
    pa.set_pwr_quality_result_table(true, true);  // a remote command; no UI action
    deliver();
    ASSERT_NE(kel_power_quality_table_win::instance(), nullptr);
    pa.set_pwr_quality_result_table(false, true);
    deliver();
    EXPECT_EQ(kel_power_quality_table_win::instance(), nullptr);

    ASSERT_TRUE(p.toggle_power_analysis);
    p.toggle_power_analysis();
    EXPECT_NE(window(), nullptr);
    p.toggle_power_analysis();
    EXPECT_EQ(window(), nullptr);
    p = power_analysis_screen_parts{};
}

} // namespace

namespace {

// The measurement add window asks the power analysis's own cells whether it is on and of which
// type (it shows that type's power tab).
TEST_F(PaSetWindow, TheMeasurementWindowsAskThePowerAnalysisItself) {
    pa.set_analysis_switch(false, true);
    pa.set_analysis_type(4, true);
    EXPECT_FALSE(power_analysis_switched_on());
    EXPECT_EQ(power_analysis_kind(), 4);
    pa.set_analysis_switch(true, true);
    pa.set_analysis_type(2, true);
    EXPECT_TRUE(power_analysis_switched_on());
    EXPECT_EQ(power_analysis_kind(), 2);
    pa.set_analysis_switch(false, true);
}

} // namespace
