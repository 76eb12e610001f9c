// The UTILITY window on the memory display: which entries it offers, the stored position
// against menu choices and scrolling, reopening and rebuilding; the identity and basic
// settings pages against their cells.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/utility/kel_utility.h"
#include "plugins/utility/kel_utility_control.h"
#include "core/mso/UtilityOutput.h"
#include "ui/10_3_inch/utility/kel_screen_test.h"
#include "ui/10_3_inch/utility/kel_utility_pages.h"
#include "ui/10_3_inch/utility/kel_utility_small_pages.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "runtime_utils/PrivateConfig.h"
#include "core/utils/power_control.h"
#include "data/language/utility_basic_control.h"
#include "tests/ui/10_3_inch/utility/utility_fixture.h"
#include "ui/10_3_inch/utility/utility_windows.h"
#include "tests/support/test_hooks.h"

namespace osc::test {
namespace {

using Present = std::array<bool, kel_utility_set::kEntries>;

// Every entry but Wi-Fi (device type 0 here) and the upgrade page (built elsewhere).
Present usual() {
    Present p{};
    p.fill(true);
    p[2] = false;
    p[10] = false;
    return p;
}

TEST(UtilityPositions, MenuChoiceStoresThePositionAmongPresentEntries) {
    const Present p = usual();
    const struct {
        int button, position;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {9, 8}, {10, 8}, {11, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(kel_utility_set::menu_position(p, c.button), c.position) << c.button;
    Present none{};
    EXPECT_EQ(kel_utility_set::menu_position(none, 5), 0);
}

TEST(UtilityPositions, ScrollSelectsThePagesWhoseMiddleIsAboveTheTop) {
    const std::vector<int> h = {400, 450, 380, 240};
    const struct {
        int y, position;
    } cases[] = {{0, 0}, {200, 0}, {201, 1}, {400, 1}, {625, 1}, {626, 2}, {1470, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(kel_utility_set::scroll_position(h, c.y), c.position) << c.y;
}

class UtilityWindowTest : public UtilityUiTest {
protected:
    void SetUp() override {
        UtilityUiTest::SetUp();
        // Plain pages of the table's heights, so that the window's own logic is what is seen.
        // The Wi-Fi entry's (2) page is the Wi-Fi windows' link, the others the table's.
        auto plain_page = [](int e) {
            return [e](kel_obj* c) { return new kel_utility(c, "ABOUT", (int16_t)kel_utility_set::kHeights[e], 600); };
        };
        for (int e = 0; e < kel_utility_set::kEntries; ++e)
            if (e != 2)
                fakes.install(utility_window_links().make_page[e], plain_page(e));
        fakes.install(utility_wifi_page_links().make_page, plain_page(2));
        fakes.install(utility_window_links().make_page[10], nullptr);
        fakes.install(utility_window_links().device_type, nullptr);
        kel_utility_control::instance().set_utility_option(0, false);
    }
    void TearDown() override {
        {
            named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "teardown");
            if (kel_utility_set::instance())
                kel_utility_set::new_del_instance(gScreen());
        }
        cycle();
        fakes.restore();
        UtilityUiTest::TearDown();
    }
    kel_utility_set* toggle() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        kel_utility_set* w = kel_utility_set::new_del_instance(gScreen());
        return w;
    }
    int option() { return kel_utility_control::instance().get_utility_option(); }
    int scroll_y(kel_utility_set* w) { return lv_obj_get_scroll_y(w->column->obj); }
    osc::test::TestHooks fakes;
};

TEST_F(UtilityWindowTest, EntriesFollowTheTableAndPositionTwoIsTheTunnelPage) {
    kel_utility_control::instance().set_utility_option(2, false);
    kel_utility_set* w = toggle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->present, usual());
    EXPECT_EQ(w->present_count, 10);
    EXPECT_TRUE(hidden(w->menu->get_btn(2))) << "no Wi-Fi entry";
    EXPECT_TRUE(hidden(w->menu->get_btn(10)));
    EXPECT_FALSE(hidden(w->menu->get_btn(3)));
    EXPECT_EQ(w->entry_of(2), 3) << "the reverse-tunnel page";
    EXPECT_EQ(w->menu->get_selected(), 3);
    EXPECT_EQ(scroll_y(w), 400 + 450);
    render("utility_window_tunnel.png");
}

TEST_F(UtilityWindowTest, WithTheTunnelAbsentPositionTwoIsTheSquareWavePage) {
    utility_window_links().make_page[3] = nullptr;
    kel_utility_control::instance().set_utility_option(2, false);
    kel_utility_set* w = toggle();
    EXPECT_EQ(w->entry_of(2), 4);
    EXPECT_EQ(w->menu->get_selected(), 4);
}

// A board of the Wi-Fi model offers the Wi-Fi entry unless the product configuration disables
// it; position 2 is then the Wi-Fi page.
TEST_F(UtilityWindowTest, AWiFiBoardListsWiFiUnlessTheProductDisablesIt) {
    fakes.install(utility_window_links().device_type, [] { return 1u; });
    kel_utility_control::instance().set_utility_option(2, false);
    const struct {
        const char* state;
        bool listed;
    } cases[] = {{"Default", true}, {"Enable", true}, {"Disable", false}};
    for (const auto& c : cases) {
        PrivateConfig::instance().load("/no/product/config.json"); // back to no configuration
        PrivateConfig::instance().parse(std::string(R"({"Optional":{"WiFi":")") + c.state + "\"}}");
        kel_utility_set* w = toggle();
        ASSERT_NE(w, nullptr) << c.state;
        EXPECT_EQ(w->present[2], c.listed) << c.state;
        EXPECT_EQ(hidden(w->menu->get_btn(2)), !c.listed) << c.state;
        EXPECT_EQ(w->present_count, c.listed ? 11 : 10) << c.state;
        EXPECT_EQ(w->entry_of(2), c.listed ? 2 : 3) << c.state;
        EXPECT_EQ(toggle(), nullptr) << c.state;
        cycle();
    }
    PrivateConfig::instance().load("/no/product/config.json");
}

TEST_F(UtilityWindowTest, MenuChoicesStoreThePositionAndScrollThere) {
    kel_utility_set* w = toggle();
    cycle();
    tap_obj(w->menu->get_btn(3));
    EXPECT_EQ(option(), 2) << "the entry after the absent Wi-Fi takes its position";
    cycle();
    EXPECT_EQ(scroll_y(w), 850);
    EXPECT_EQ(w->selected_position(), 2);
    tap_obj(w->menu->get_btn(0));
    EXPECT_EQ(option(), 0);
    cycle();
    EXPECT_EQ(scroll_y(w), 0);
}

// A page as tall as the usual one fills the column exactly: nothing of the next page (its title
// strip) shows cut at the window's lower edge.
TEST_F(UtilityWindowTest, APageOfTheUsualHeightShowsNothingOfTheNext) {
    kel_utility_control::instance().set_utility_option(0, false);
    kel_utility_set* w = toggle();
    cycle();
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
    lv_obj_update_layout(w->obj);
    lv_area_t column, next, window;
    lv_obj_get_coords(w->column->obj, &column);
    lv_obj_get_coords(w->pages[1]->obj, &next);
    lv_obj_get_coords(w->obj, &window);
    EXPECT_GT(next.y1, column.y2) << "the LAN page starts below the column's visible end";
    EXPECT_LE(column.y2, window.y2) << "the column lies inside the window";
}

TEST_F(UtilityWindowTest, ScrollingPastTheMiddleOfPageZeroSelectsOneQuietly) {
    kel_utility_set* w = toggle();
    cycle();
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        lv_obj_scroll_to_y(w->column->obj, 201, LV_ANIM_OFF);
    }
    EXPECT_EQ(option(), 1);
    EXPECT_EQ(w->selected_position(), 1);
    EXPECT_EQ(w->menu->get_selected(), 1);
    cycle();
    EXPECT_EQ(scroll_y(w), 201) << "no notification, so no jump back to the page top";
}

TEST_F(UtilityWindowTest, ReopensOnTheStoredPageAndRebuildsOnlyWhenOpen) {
    ASSERT_NE(toggle(), nullptr);
    EXPECT_EQ(toggle(), nullptr) << "a second toggle closes it";
    cycle();
    kel_utility_control::instance().set_utility_option(4, false);
    connect_utility_windows();
    auto& rebuild = get_main_screen_parts().utility.rebuild_if_open;
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        rebuild();
    }
    EXPECT_EQ(kel_utility_set::instance(), nullptr) << "a language change does not open it";
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        get_main_screen_parts().utility.toggle_utility();
    }
    kel_utility_set* w = kel_utility_set::instance();
    ASSERT_NE(w, nullptr) << "the toolbar's UTILITY button opens it";
    EXPECT_EQ(w->selected_position(), 4);
    EXPECT_EQ(scroll_y(w), 400 + 450 + 380 + 240);
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        rebuild();
    }
    cycle();
    ASSERT_NE(kel_utility_set::instance(), nullptr);
    EXPECT_NE(kel_utility_set::instance(), w) << "built again";
    EXPECT_EQ(kel_utility_set::instance()->selected_position(), 4);
    kel_utility_control::instance().set_quick_mode(2, false);
    EXPECT_EQ(get_main_screen_parts().utility.quick_mode(), 2);
    get_main_screen_parts() = main_screen_parts{};
}

// ---- the real pages ----

class UtilityPagesTest : public UtilityWindowTest {
protected:
    void SetUp() override {
        UtilityWindowTest::SetUp();
        // The program's pages, on a board without the Wi-Fi adapter.
        utility_window_links() = {.make_page = utility_window_program_links().make_page, .device_type = nullptr};
    }
};

TEST_F(UtilityPagesTest, ThePagesShowTheirCellsAndTheIdentity) {
    PowerControl::instance().set_board_version(5);
    kel_utility_set* w = toggle();
    ASSERT_NE(w, nullptr);
    render("utility_basic.png");
    int about_at = -1;
    for (int k = 0; k < (int)w->pages.size(); ++k)
        if (dynamic_cast<kel_utility_about*>(w->pages[k]))
            about_at = k;
    ASSERT_GE(about_at, 0);
    auto* about = static_cast<kel_utility_about*>(w->pages[about_at]);
    EXPECT_STREQ(lv_label_get_text(about->values[4]->obj), "V1.05.0000");
    EXPECT_STREQ(lv_label_get_text(about->values[2]->obj), "V1.00.0035");
    kel_utility_control::instance().set_utility_option((std::uint8_t)about_at, true);
    render("utility_about.png");
    kel_utility_control::instance().set_utility_option((std::uint8_t)(about_at - 3), true);
    render("utility_rear_panel.png");
}

template <class Page>
Page* find_page(kel_utility_set* w) {
    for (kel_utility* p : w->pages)
        if (auto* q = dynamic_cast<Page*>(p))
            return q;
    return nullptr;
}

// Each auto-set option box stores the index of its item: 0 lets the autoset choose (":SYSTem:AUTO:...
// AUTO"), 1 keeps what is set (KEEP); for the signals 0 searches every channel, 1 keeps the open ones.
TEST_F(UtilityPagesTest, AutoSetItemsNameTheValuesTheyStore) {
    kel_utility_set* w = toggle();
    auto* page = find_page<kel_utility_auto_set>(w);
    ASSERT_NE(page, nullptr);
    const char* expect[4][2] = {{"Change", "Keep"}, {"Change", "Keep"}, {"Change", "Keep"}, {"All", "Open"}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i) {
            kel_btn* b = page->boxes[k]->get_btns()->get_btn(i);
            ASSERT_NE(b, nullptr);
            EXPECT_STREQ(lv_label_get_text(b->get_label()->obj), expect[k][i]) << "box " << k << " item " << i;
        }
}

TEST_F(UtilityPagesTest, SmallPagesFollowTheirCells) {
    kel_utility_set* w = toggle();
    auto* square = find_page<kel_utility_square_select>(w);
    auto* rear = find_page<kel_utility_rear_panel>(w);
    auto* quick = find_page<kel_utility_quick>(w);
    auto* self = find_page<kel_utility_self_inspect>(w);
    ASSERT_TRUE(square && rear && quick && self);

    // Only output 0 changes; output 1 keeps its stored selection.
    UtilityOutput& u = UtilityOutput::instance();
    u.set_square_sel(1, 3, false);
    square->outputs[0]->set_selected(2);
    square->outputs[0]->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(u.get_square_sel(0), 2);
    EXPECT_EQ(u.get_square_sel(1), 3);
    EXPECT_TRUE(hidden(square->outputs[1]));

    // The rear panel offers only the AUX output; the hidden lock state still follows its cell.
    EXPECT_TRUE(hidden(rear->clk_sync));
    EXPECT_FALSE(hidden(rear->aux_out));
    kel_utility_control& c = kel_utility_control::instance();
    c.set_clk_sync_status(1, true);
    cycle();
    EXPECT_STREQ(lv_label_get_text(rear->clk_status->obj), "Locked");
    c.set_clk_sync_status(0, true);
    cycle();
    EXPECT_STREQ(lv_label_get_text(rear->clk_status->obj), "Not locked");

    c.set_quick_mode(1, true);
    cycle();
    EXPECT_EQ(quick->box->get_selected(), 1);
    // Every item of the quick-key box is an action the key can take: choosing it stores it.
    for (int i = 0; quick->box->get_btns()->get_btn(i); ++i) {
        quick->box->set_selected(i);
        quick->box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
        EXPECT_EQ(c.get_quick_mode(), i) << i;
        EXPECT_EQ(quick->box->get_selected(), i) << i;
    }

    // A self-test button toggles its screen.
    self->buttons[3]->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(kel_screen_test::is_open());
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        self->buttons[3]->send_event(LV_EVENT_CLICKED, nullptr);
    }
    EXPECT_FALSE(kel_screen_test::is_open());
}

TEST_F(UtilityPagesTest, SelfCalibrationStartIsOneButtonPictureTwoHundredWide) {
    kel_utility_set* w = toggle();
    auto* cal = find_page<kel_utility_auto_cal>(w);
    ASSERT_TRUE(cal && cal->start && cal->start->data);
    cycle();
    // An object wider than its picture shows the picture repeated.
    EXPECT_EQ(cal->start->data->width(), 200);
    EXPECT_EQ(lv_obj_get_width(cal->start->obj), 200);
    auto* basic = dynamic_cast<kel_utility_basic_set*>(w->pages[0]);
    ASSERT_TRUE(basic && basic->restore && basic->restore->data);
    EXPECT_EQ(basic->restore->data->width(), 200);
    EXPECT_EQ(lv_obj_get_width(basic->restore->obj), 200);
    kel_utility_control::instance().set_utility_option((std::uint8_t)(std::find(w->pages.begin(), w->pages.end(), cal) -
                                                                      w->pages.begin()),
                                                       true);
    render("utility_self_calibration.png");
}

TEST_F(UtilityPagesTest, BasicSettingsWriteTheirCells) {
    kel_utility_set* w = toggle();
    auto* basic = dynamic_cast<kel_utility_basic_set*>(w->pages[0]);
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(hidden(basic->power_on));
    utility_basic_control& b = utility_basic_control::instance();

    const struct {
        int index;
        int stored;
    } power_on[] = {{2, 2}, {0, 0}, {1, 1}};
    for (const auto& c : power_on) {
        basic->power_on->set_selected(c.index);
        basic->power_on->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        EXPECT_EQ(b.get_power_on_status(), c.stored) << c.index;
    }
    // A choice past the three modes (a language with more items) or none stores "always on".
    for (int index : {3, 4, -1}) {
        b.set_power_on_status(2, false);
        basic->power_on->get_drop_btn()->selected = index;
        basic->power_on->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        EXPECT_EQ(b.get_power_on_status(), 1) << index;
    }

    // The beep is stored without telling the other observers.
    cycle();
    b.set_voice_status(0, false);
    const std::size_t before = kel_obj::queued_updates();
    tap_obj(basic->beep->btn);
    EXPECT_EQ(b.get_voice_status(), 1);
    EXPECT_EQ(kel_obj::queued_updates(), before);

    // Changes from elsewhere show at once.
    b.set_expand_status(1, true);
    b.set_voice_status(0, true);
    cycle();
    EXPECT_EQ(basic->expand->get_selected(), 1);
    EXPECT_FALSE(basic->beep->is_checked());

    // The expansion item shown names what the stored value does: 0 keeps the ground marker
    // (":SYSTem:VERTical:EXPand GND"), 1 expands about the screen centre (CENTer).
    for (const auto& c : {std::pair<int, const char*>{0, "Ground"}, {1, "Center"}}) {
        b.set_expand_status(static_cast<std::uint8_t>(c.first), true);
        cycle();
        kel_btn* shown = basic->expand->get_btns()->get_btn(basic->expand->get_selected());
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(lv_label_get_text(shown->get_label()->obj), c.second) << c.first;
    }
}

} // namespace
} // namespace osc::test
