#pragma once
// A UI on the display port with the generated pictures, the system font and the language
// packages installed in a private runtime root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kasv_font_manager.h"
#include "kel_custom_events.h"
#include "kel_obj_sample.h"
#include "kel_window.h"
#include "language_package.h"
#include "lv_port_disp.h"
#include "lvgl.h"
#include "temp_root.h"
#include "window_services.h"

namespace osc::test {

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override {
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + root.path() +
                                " " + std::string(OSC_BUILD_DIR) + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        load_language_texts();
        lv_init();
        disp = lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        get_window_services() = window_services{};
    }
    void TearDown() override {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        gScreen_reset_for_test();
        kasv_font_manager::instance().reset_for_test();
        get_window_services() = window_services{};
    }
    TempRoot root;
    lv_disp_t* disp = nullptr;
};

} // namespace osc::test
