// The display settings on the simulated board: the backlight file under the root, the two
// register writers seen in the simulated FPGA's write log, and what the composition, the
// acquisition loop and the windows read of the cells.
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "plugins/display/kel_display_control.h"
#include "tests/support/sim_core_board.h"
#include "usr_lib/wave_palette.h"
#include "usr_lib/window_services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DisplaySettings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        osc::test::sim_core_board();
        kel_display_control::instance().init();
        connect_display_settings();
    }
    std::string backlight() { return b.adc.link.root.read(kBacklightFile); }
    // The values the FPGA's register took, in order.
    std::vector<std::uint16_t> writes_to(std::uint16_t reg) {
        std::vector<std::uint16_t> v;
        for (const auto& w : b.fpga.write_log())
            if (w.addr == reg)
                v.push_back(w.value);
        return v;
    }
    osc::test::SimCoreBoard& b = osc::test::sim_core_board();
    kel_display_control& c = kel_display_control::instance();
};

TEST_F(DisplaySettings, BacklightFileTakesTheDigitsOfTwiceThePercentPlus55) {
    b.adc.link.root.write(kBacklightFile, "");
    c.set_bg_birght(0, false);
    EXPECT_EQ(c.get_bg_birght(), 1);
    EXPECT_EQ(backlight(), "57");
    c.set_bg_birght(100, false);
    EXPECT_EQ(backlight(), "255") << "no terminating zero byte";
    c.set_bg_birght(150, false);
    EXPECT_EQ(c.get_bg_birght(), 100);
    c.set_bg_birght(40, false);
    b.adc.link.root.write(kBacklightFile, "");
    c.sync_hw();
    EXPECT_EQ(backlight(), "135") << "a bulk restore writes it again";
}

struct RegCase {
    const char* name;
    int afterglow_or_type;
    bool wave_type;
    std::uint16_t reg, value;
};

class DisplayRegisters : public DisplaySettings, public ::testing::WithParamInterface<RegCase> {};

TEST_P(DisplayRegisters, WriterPutsTheValueIntoItsRegister) {
    const RegCase& r = GetParam();
    b.fpga.clear_logs();
    if (r.wave_type) {
        c.set_wave_type(static_cast<std::uint8_t>(r.afterglow_or_type), false);
        EXPECT_TRUE(b.manager->is_pending(kHwCmdDisplayMode));
        c.set_wave_type_to_hw();
    } else {
        c.set_afterglow(static_cast<std::uint8_t>(r.afterglow_or_type), false);
        EXPECT_TRUE(b.manager->is_pending(kHwCmdPersist));
        c.set_persist_time_to_hw();
    }
    EXPECT_EQ(writes_to(r.reg), std::vector<std::uint16_t>{r.value});
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayRegisters,
                         ::testing::Values(RegCase{"dots", 1, true, 206, 0}, RegCase{"vectors", 0, true, 206, 1},
                                           RegCase{"afterglow_off", 11, false, 118, 32},
                                           RegCase{"afterglow_infinite", 10, false, 118, 10},
                                           RegCase{"afterglow_1s", 5, false, 118, 5}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DisplaySettings, PaletteFollowsBrightnessAndColourGrading) {
    c.set_wave_birght(50, false);
    c.set_color_temper(0, false);
    const std::uint32_t plain = (*current_wave_palette())[0][128];
    c.set_wave_birght(100, false);
    const std::uint32_t bright = (*current_wave_palette())[0][128];
    EXPECT_NE(bright, plain);
    c.set_color_temper(1, false);
    EXPECT_NE((*current_wave_palette())[0][128], bright);
    c.set_color_temper(0, false);
    c.set_wave_birght(50, false);
    EXPECT_EQ((*current_wave_palette())[0][128], plain);
}

TEST_F(DisplaySettings, WritersAreBoundToTheirSlotsByName) {
    HwTaskItem item;
    EXPECT_TRUE(hw_callbacks().find(kHwCbDisplayMode, &item));
    EXPECT_TRUE(hw_callbacks().find(kHwCbPersist, &item));
}

TEST_F(DisplaySettings, CompositionLoopAndWindowsReadTheCells) {
    c.set_grid_type(2, false);
    c.set_grid_birght(0, false);
    c.set_wave_birght(0, false);
    c.set_color_temper(1, false);
    c.set_stop_afterglow(1, false);
    c.set_win_opa(30, false);
    const DisplaySettingsLinks& h = wave_display_hooks().display;
    ASSERT_TRUE(h.grid_type && h.grid_brightness && h.wave_brightness && h.colour_temper && h.stop_afterglow);
    EXPECT_EQ(h.grid_type(), 2);
    EXPECT_EQ(h.grid_brightness(), 0) << "0 draws no grid";
    EXPECT_EQ(h.wave_brightness(), 1) << "never below 1";
    EXPECT_TRUE(h.colour_temper());
    EXPECT_EQ(h.stop_afterglow(), 1);
    ASSERT_NE(get_display_window_services().get_win_opa, nullptr);
    EXPECT_EQ(get_display_window_services().get_win_opa(), 30);
    c.set_grid_type(0, false);
    c.set_grid_birght(50, false);
    c.set_wave_birght(50, false);
    c.set_color_temper(0, false);
    c.set_stop_afterglow(0, false);
    c.set_win_opa(50, false);
}

} // namespace

// ------------------------------------------------------------------------ the window

#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "ui/10_3_inch/display/kel_display.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_slider.h"

namespace {

class DisplayWindow : public osc::test::ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        kel_display_control::instance().init();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        win = kel_display::new_del_instance(gScreen());
    }
    kel_display* win = nullptr;
};

TEST_F(DisplayWindow, SecondCallClosesTheWindow) {
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(display_windows().size(), 1u);
    EXPECT_EQ(win->afterglow->get_count(), 12) << "the twelve persistence choices";
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        EXPECT_EQ(kel_display::new_del_instance(gScreen()), nullptr);
    }
    EXPECT_TRUE(display_windows().empty());
}

TEST_F(DisplayWindow, APressOutsideWithinTheWaveformAreaClosesIt) {
    ASSERT_EQ(display_windows().size(), 1u);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        window_press_dispatch(5, 560); // the bottom bar
        obj_destroy_release();
    }
    EXPECT_EQ(display_windows().size(), 1u);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        window_press_dispatch(5, 300);
        obj_destroy_release();
    }
    EXPECT_TRUE(display_windows().empty());
}

TEST_F(DisplayWindow, ARemotePersistenceChangeMovesTheList) {
    kel_display_control& c = kel_display_control::instance();
    c.set_afterglow(7, true);
    deliver();
    EXPECT_EQ(win->afterglow->get_selected(), 7);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        win->grid_type->set_selected(2);
        win->grid_type->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        win->bg_birght->set_value(20);
        win->bg_birght->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    EXPECT_EQ(c.get_grid_type(), 2);
    EXPECT_EQ(c.get_bg_birght(), 20);
    c.set_afterglow(0, false);
    c.set_grid_type(0, false);
    c.set_bg_birght(50, false);
}

} // namespace
