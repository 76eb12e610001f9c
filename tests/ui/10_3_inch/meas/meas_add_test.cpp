// The measurement add window: adding and removing an item by its button with the mark in the
// source's colour, the digital-source rules, the sources that move when they can no longer be
// measured (logic probe plugged and unplugged through its GPIO file, channels closed), the
// power-analysis tab, one window at most, the scan restart on opening, and a language package
// without the window's texts.
#include <regex>
#include <string>

#include "board/api/HotplugCheck.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn.h"
#include "ui/10_3_inch/meas/kel_meas_add.h"
#include "ui/10_3_inch/meas/kel_meas_add_btns.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "widgets/kel_tabview.h"
#include "core/acquire/acquire_run_control.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_control_links.h"
#include "tests/ui/10_3_inch/meas/meas_meter_fixture.h"
#include "tests/support/test_hooks.h"
#include "ui/10_3_inch/meas/meas_source_names.h"

namespace osc::test {
namespace {

constexpr std::uint8_t kMax = 0, kD3 = 11, kD5 = 13;

class MeasAddTest : public MeterUiTest {
protected:
    void SetUp() override {
        MeterUiTest::SetUp();
        probe(false);
        m().set_meas_is_on(true, true);
        m().set_add_src1(0, true);
        m().set_add_src2(1, true);
        settle();
    }
    void TearDown() override {
        if (kel_meas_add* w = kel_meas_add::get_instance())
            w->close();
        if (kel_meas_app::get_instance())
            kel_meas_app::new_del_instance(gScreen());
        settle();
        get_meas_app_links() = meas_app_links{};
        probe(false);
        MeterUiTest::TearDown();
    }
    kel_meas_add* open() {
        kel_meas_add* w = kel_meas_add::new_instance(gScreen());
        settle();
        return w;
    }
    osc::test::TestHooks fakes;
    // The logic probe's detect line as the hot-plug watcher reads it (0: attached).
    void probe(bool attached) {
        suite_root()->write("/sys/class/gpio/gpio4/value", attached ? "0\n" : "1\n");
        HotplugCheck::instance().check_logic_port(false);
        settle();
    }
    static void open_channel(int ch, bool on) {
        get_y_controller()->get_model(ch)->set_active(on, true);
    }
    static bool option_disabled(kel_drop_btn_title* box, int i) {
        const auto& ids = box->get_drop_btn()->disabled_ids;
        return std::find(ids.begin(), ids.end(), i) != ids.end();
    }
    static bool enabled(kel_meas_add_btns* p, int i) { return p->get_btn(i)->disabled_overlay == nullptr; }
};

TEST_F(MeasAddTest, MaxOnChannelOneIsAddedWithAMarkInItsColourAndASecondClickRemovesBoth) {
    kel_meas_add* w = open();
    ASSERT_NE(w, nullptr);
    kel_meas_add_btns* tab0 = w->pages[0];
    ASSERT_NE(tab0, nullptr);
    tap_obj(tab0->get_btn(kMax));
    settle();
    EXPECT_TRUE(m().is_item_in_list(kMax, 0, 0));
    ASSERT_EQ(m().get_item_list().size(), 1u);
    ASSERT_NE(tab0->mark_of(kMax), nullptr);
    EXPECT_EQ(tab0->mark_colour(kMax), meas_source_colour(0));
    tap_obj(tab0->get_btn(kMax));
    settle();
    EXPECT_TRUE(m().get_item_list().empty());
    EXPECT_EQ(tab0->mark_of(kMax), nullptr);
}

TEST_F(MeasAddTest, ADigitalSourceLeavesOnlyTheItemsThatMeasureOne) {
    probe(true);
    m().set_add_src1(kD3, true);
    kel_meas_add* w = open();
    EXPECT_EQ(m().get_add_src1(), kD3) << "with the probe attached D3 stays";
    for (int i = 0; i < w->pages[0]->get_count(); i++)
        EXPECT_FALSE(enabled(w->pages[0], i)) << "tab 0 button " << i;
    std::vector<int> tab1_enabled;
    for (int i = 0; i < w->pages[1]->get_count(); i++)
        if (enabled(w->pages[1], i))
            tab1_enabled.push_back(w->pages[1]->first_item + i);
    // PERIOD, FREQ, the two pulse widths, the two duties and the two pulse counts.
    EXPECT_EQ(tab1_enabled, (std::vector<int>{23, 24, 27, 28, 29, 30, 31, 32}));
    for (int i = 0; i < w->pages[2]->get_count(); i++)
        EXPECT_EQ(enabled(w->pages[2], i), w->pages[2]->first_item + i >= 44) << "tab 2 button " << i;
}

TEST_F(MeasAddTest, UnpluggingTheProbeDisablesTheDigitalSourcesAndMovesTheFirstSource) {
    probe(true);
    m().set_add_src1(kD5, true);
    kel_meas_add* w = open();
    for (int src = 8; src < 24; src++)
        EXPECT_FALSE(option_disabled(w->src1_box, src)) << src;
    probe(false);
    for (int src = 0; src < 24; src++) {
        EXPECT_EQ(option_disabled(w->src1_box, src), src >= 8) << src;
        EXPECT_EQ(option_disabled(w->src2_box, src), src >= 8) << src;
    }
    EXPECT_EQ(m().get_add_src1(), 0) << "the lowest usable source";
    EXPECT_EQ(w->pages[0]->src1, 0);
}

TEST_F(MeasAddTest, TheSourcesFollowTheOpenChannels) {
    struct Case {
        const char* name;
        bool open[4];
        std::uint8_t src1_before;
        std::uint8_t src1, src2;
    };
    // With nothing to measure at all, a digital first source falls back to CH1.
    const Case cases[] = {
        {"only CH2 open", {false, true, false, false}, 0, 1, 1},
        {"nothing usable", {false, false, false, false}, kD5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m().set_add_src1(c.src1_before, true);
        m().set_add_src2(1, true);
        for (int ch = 0; ch < 4; ch++)
            open_channel(ch, c.open[ch]);
        settle();
        kel_meas_add* w = open();
        EXPECT_EQ(m().get_add_src1(), c.src1);
        EXPECT_EQ(m().get_add_src2(), c.src2);
        w->close();
        settle();
        for (int ch = 0; ch < 4; ch++)
            open_channel(ch, true);
        settle();
    }
}

TEST_F(MeasAddTest, ThePowerAnalysisShowsOnlyTheTabOfItsTypeAndItsSources) {
    static bool power_on;
    static kel_obj* observer;
    power_on = false;
    observer = nullptr;
    fakes.install(get_meas_app_links().power_analysis_on, [] { return power_on; });
    fakes.install(get_meas_app_links().power_analysis_type, [] { return 4; });
    fakes.install(get_meas_app_links().bind_power_analysis, [](kel_obj* o) { observer = o; });
    fakes.install(meas_power_links().power_sources, [](MeasPowerSources* s) {
        *s = {2, 3, 0, 1};
        return power_on;
    });
    kel_meas_add* w = open();
    ASSERT_NE(observer, nullptr);
    auto tab_shown = [w](int t) { return !w->tabview->tab_btns->get_btn(t)->has_flag(LV_OBJ_FLAG_HIDDEN); };
    for (int t = 0; t < kel_meas_add::kTabs; t++)
        EXPECT_EQ(tab_shown(t), t <= 2) << "power off: tab " << t;
    power_on = true;
    observer->send_event((lv_event_code_t)get_event_update(), nullptr);
    settle();
    for (int t = 0; t < kel_meas_add::kTabs; t++)
        EXPECT_EQ(tab_shown(t), t <= 2 || t == 6) << "type 4: tab " << t;
    tap_obj(w->tabview->tab_btns->get_btn(6));
    settle();
    EXPECT_EQ(w->current_tab, 6);
    EXPECT_EQ(m().get_add_src1(), 2) << "the input voltage source";
    EXPECT_EQ(m().get_add_src2(), 3) << "the input current source";
    EXPECT_TRUE(w->src1_box->is_disabled());
    power_on = false;
    observer->send_event((lv_event_code_t)get_event_update(), nullptr);
    settle();
    EXPECT_EQ(w->current_tab, 0);
    EXPECT_FALSE(tab_shown(6));
    EXPECT_FALSE(w->src1_box->is_disabled());
}

TEST_F(MeasAddTest, OneWindowAtMostAndTheMenuOpensItWithTheResultsOn) {
    get_meas_app_links().open_meas_add = [](kel_obj* p) { kel_meas_add::new_instance(p); };
    m().set_meas_is_on(false, true);
    kel_meas_add* w = open();
    EXPECT_EQ(kel_meas_add::new_instance(gScreen()), w);
    kel_meas_app::new_del_instance(gScreen());
    settle();
    // The menu coexists with nothing of its level but its own kind: the add window closed.
    kel_meas_app* app = kel_meas_app::get_instance();
    ASSERT_NE(app, nullptr);
    tap_obj(app->buttons[kel_meas_app::kAdd]);
    settle();
    EXPECT_TRUE(m().get_meas_is_on());
    ASSERT_NE(kel_meas_add::get_instance(), nullptr);
    get_meas_app_links().open_meas_add(gScreen());
    settle();
    int adds = 0;
    for (kel_window* win : window_vec())
        if (dynamic_cast<kel_meas_add*>(win) && win->obj && !win->is_pending_destroy())
            adds++;
    EXPECT_EQ(adds, 1);
}

TEST_F(MeasAddTest, OpeningDuringAScanStartsANewSweep) {
    static int asked;
    asked = 0;
    get_meas_app_links().restart_scan = [] {
        asked++;
        restart_fpga_acquisition();
    };
    rig().hw.fpga.clear_logs();
    open();
    EXPECT_EQ(asked, 1);
    std::vector<std::uint16_t> sys_rst;
    for (const osc::sim::RegWrite& wr : rig().hw.fpga.write_log())
        if (wr.addr == 2)
            sys_rst.push_back(wr.value);
    EXPECT_EQ(sys_rst, (std::vector<std::uint16_t>{13, 0}));
}

TEST_F(MeasAddTest, WithoutItsTextsTheWindowHasTwoTabsAndStillFollowsItsSources) {
    const std::string menu = "/run/media/mmcblk0p7/oscillograph/language/LNG_00/Menu.txt";
    const std::string full = suite_root()->read(menu);
    suite_root()->write(menu, std::regex_replace(full, std::regex("<MENU MEAS_ADD>[\\s\\S]*?</MENU MEAS_ADD>\n"), ""));
    kel_meas_add* w = open();
    suite_root()->write(menu, full);
    EXPECT_EQ(w->tabview->pages.size(), 2u);
    EXPECT_EQ(w->page_count, 2);
    for (int t = 2; t < kel_meas_add::kTabs; t++)
        EXPECT_EQ(w->pages[t], nullptr);
    m().set_add_src1(2, true);
    m().set_add_src2(3, true);
    settle();
    EXPECT_EQ(w->pages[1]->src1, 2);
    tap_obj(w->pages[0]->get_btn(kMax));
    settle();
    EXPECT_TRUE(m().is_item_in_list(kMax, 2, 2));
}

} // namespace
} // namespace osc::test
