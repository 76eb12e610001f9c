#pragma once
// The channel tiles, the bottom bar and the CHANNEL window on the simulated board: the
// process's core objects on the simulated front end (sim_core_board), the pictures and texts
// under its root, and a fresh UI per test. Settings are put back to a known state per test.
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "tests/support/sim_core_board.h"
#include "tests/support/stand_ins.h"
#include "usr_lib/window_services.h"
#include "tests/support/window_services_reset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace osc::test {

class ChannelUi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SimCoreBoard& b = sim_core_board();
        static const bool assets = [&b] {
            install_stand_ins(b.adc.link.root);
            const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " +
                                    b.adc.link.root.path() + " " + std::string(OSC_BUILD_DIR) + " 2>/dev/null";
            return std::system(cmd.c_str()) == 0;
        }();
        ASSERT_TRUE(assets);
        load_language_texts();
    }
    void SetUp() override {
        ASSERT_TRUE(b.fe_on && b.set_on && b.core_on);
        y = get_y_controller();
        ASSERT_NE(y, nullptr);
        for (int ch = 0; ch < 4; ++ch) {
            YModel* m = y->get_model(ch);
            m->set_active(ch == 0, true);
            m->set_scale(8, true);
            m->set_position(0, true);
            m->set_offset(0, true);
            m->set_coupling(0, true);
            m->set_impedance(0, true);
            m->set_invert(false, true);
            m->set_probe(1, true);
            m->set_unit(0, true);
            m->set_bandwidth(0, true);
            m->set_coarse_en(0, true);
            m->set_fine(0, true);
        }
        ChannelOrder::instance().select_channel(0);
        settle();
        drain_prompts();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        reset_window_services();
    }
    void TearDown() override {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        gScreen_reset_for_test();
        kasv_font_manager::instance().reset_for_test();
    }
    // The queued cell updates reach their views, as the UI cycle delivers them.
    static void deliver() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        for (int i = 0; i < 4; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
    }
    // The hardware command pass, until nothing is pending.
    void settle() {
        for (int i = 0; i < 6 && !b.manager->is_idle(); ++i)
            b.manager->execute(false);
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    // The newest prompt text of the main queue ("" when none).
    static std::string last_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }

    SimCoreBoard& b = sim_core_board();
    YControl* y = nullptr;
};

} // namespace osc::test
