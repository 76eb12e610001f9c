// The default-setup window and procedure: the toggle, the buttons shown outside and inside
// factory mode, the steps in their order with the defaults loaded before them, the crash
// dumps removed without a shell, and factory mode left only after everything is on disk.
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/main_ui/kel_default_set.h"
#include "tests/widgets/window_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class DefaultSet : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        clear_steps();
    }
    void TearDown() override {
        clear_steps();
        WindowTest::TearDown();
    }
    static void clear_steps() {
        get_default_setup_main_steps() = {};
        get_default_setup_power_steps() = {};
        get_default_setup_utility_steps() = {};
        get_default_setup_factory_steps() = {};
    }
    static kel_default_set* open_window() {
        default_set_toggle(gScreen());
        return default_set_windows().empty() ? nullptr : default_set_windows().back();
    }
    static void settle() {
        lv_timer_handler();
        obj_destroy_release();
    }
};

TEST_F(DefaultSet, DefaultKeyTwiceClosesTheWindow) {
    kel_default_set* w = open_window();
    ASSERT_NE(w, nullptr);
    default_set_toggle(gScreen());
    EXPECT_EQ(default_set_windows().size(), 1u) << "closed, listed until its deferred destruction";
    default_set_toggle(gScreen());
    settle();
    EXPECT_TRUE(default_set_windows().empty()) << "a toggle before the destruction opens nothing";
}

TEST_F(DefaultSet, FactoryButtonOnlyInFactoryMode) {
    kel_default_set* w = open_window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->yes_btn->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(w->no_btn->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(w->factory_btn->has_flag(LV_OBJ_FLAG_HIDDEN));
    w->close();
    settle();
    get_default_setup_factory_steps().factory_mode = [] { return true; };
    w = open_window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->factory_btn->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(w->factory_btn->data->width(), 150) << "its picture is stretched, not repeated";
    EXPECT_EQ(w->factory_btn->get_width(), 150);
}

TEST_F(DefaultSet, YesRunsTheStepsInOrderAfterTheDefaults) {
    static unsigned char value = 0;
    static DataCellIO<unsigned char>* cell = newDataCellIO<unsigned char>(
        CELL_STORE_VOLATILE, "default_set_test_cell", &value, 7, 0, 100, clamp_to_limits<unsigned char>);
    cell->set(42, false);
    std::vector<std::string> order;
    int seen_value = -1;
    default_setup_main_steps& s = get_default_setup_main_steps();
    s.reset_bottom_bar_scroll = [&] { order.push_back("scroll"); };
    s.open_channel1 = [&] {
        seen_value = cell->get();
        order.push_back("ch1");
    };
    s.update_counter_precision = [&] { order.push_back("counter"); };
    s.place_cursors = [&] { order.push_back("cursors"); };
    s.power_on_mode_always = [&] { order.push_back("power_on"); };
    s.set_frp_update = [&] { order.push_back("frp_update"); };
    s.probe_ratio_10 = [&] { order.push_back("probe"); };
    s.trigger_sources = [&] { order.push_back("trigger"); };
    s.run_acquisition = [&] { order.push_back("run"); };
    s.hw_sync_all = [&] { order.push_back("sync"); };
    // The other families' steps fall between the main screen's where their settings must win.
    get_default_setup_power_steps() = {.reset_soa_mask = [&] { order.push_back("soa_mask"); },
                                       .forget_power_setup = [&] { order.push_back("power_setup"); }};
    get_default_setup_utility_steps() = {.restore_tunnel_config = [&] { order.push_back("tunnel"); }};
    get_default_setup_factory_steps() = {.remove_factory_app = [&] { order.push_back("factory_app"); },
                                         .close_factory_mode = [&](bool end) { order.push_back(end ? "leave_and_end" : "leave"); },
                                         .factory_mode = nullptr};
    kel_default_set* w = open_window();
    ASSERT_NE(w, nullptr);
    w->yes_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(seen_value, 7) << "the stored settings are back at their defaults first";
    EXPECT_EQ(order, (std::vector<std::string>{"scroll", "ch1", "counter", "soa_mask", "power_setup", "cursors",
                                               "power_on", "tunnel", "frp_update", "probe", "trigger", "run", "sync",
                                               "leave_and_end"}))
        << "Yes is not the factory button: the factory list stays";
    settle();
    EXPECT_TRUE(default_set_windows().empty()) << "the window closes";
}

TEST_F(DefaultSet, CrashDumpsAreRegularFilesInTheApplicationFolderOnly) {
    const std::string dir = kCoreDumpDir;
    root.write(dir + "/core.123", "dump");
    root.write(dir + "/core.keep/inner", "x");
    root.write(dir + "/sub/core.456", "elsewhere");
    root.write(dir + "/corefile", "not a dump");
    root.write("/outside/core.9", "target");
    ASSERT_EQ(::symlink(root.host("/outside/core.9").c_str(), root.host(dir + "/core.link").c_str()), 0);
    EXPECT_EQ(remove_core_dumps(dir), 1);
    EXPECT_FALSE(root.exists(dir + "/core.123"));
    EXPECT_TRUE(root.exists(dir + "/core.keep/inner")) << "a folder of that name stays";
    EXPECT_TRUE(root.exists(dir + "/sub/core.456")) << "files below the folder stay";
    EXPECT_TRUE(root.exists(dir + "/corefile"));
    EXPECT_TRUE(root.exists("/outside/core.9")) << "a link is not followed";
    EXPECT_EQ(remove_core_dumps("/no/such/folder"), 0);
}

} // namespace
