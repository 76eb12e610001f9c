#pragma once
// A UI on the display port with the generated pictures, the system font and the language
// packages installed in a private runtime root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_window.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"
#include "usr_lib/window_services.h"
#include "tests/support/window_services_reset.h"

namespace osc::test {

class WindowTest : public ::testing::Test {
protected:
    // One runtime root with the assets for each suite: installing them took most of each test's
    // time. Tests only add files to it.
    static void SetUpTestSuite() {
        suite_root() = new TempRoot();
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " +
                                suite_root()->path() + " " + std::string(OSC_BUILD_DIR) + " 2>/dev/null";
        assets_installed() = std::system(cmd.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete suite_root();
        suite_root() = nullptr;
    }
    static TempRoot*& suite_root() {
        static TempRoot* r = nullptr;
        return r;
    }
    static bool& assets_installed() {
        static bool ok = false;
        return ok;
    }
    void SetUp() override {
        ASSERT_TRUE(assets_installed());
        load_language_texts();
        lv_init();
        disp = lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        reset_window_services();
    }
    void TearDown() override {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        gScreen_reset_for_test();
        kasv_font_manager::instance().reset_for_test();
        reset_window_services();
    }
    TempRoot& root = *suite_root();
    lv_disp_t* disp = nullptr;
};

} // namespace osc::test
