#pragma once
// A clean toolkit on the instrument's display port, the custom events registered and the
// system fonts (DejaVu stand-ins) in a private runtime root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"

namespace osc::test {

inline constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        place_font(kSystemFontFile, kDejaVu);
        lv_init();
        disp = lv_port_disp_init();
        lv_disp_set_theme(disp, nullptr);
        scr = lv_disp_get_scr_act(disp);
        register_custom_events();
    }
    void TearDown() override {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        kasv_font_manager::instance().reset_for_test();
    }
    void place_font(const char* instrument_path, const char* host_font) {
        std::filesystem::path p = root.host(instrument_path);
        std::filesystem::create_directories(p.parent_path());
        // A link left there by a report fixture would carry the copy onto the host's own font.
        std::filesystem::remove(p);
        std::filesystem::copy_file(host_font, p);
    }
    // Runs lv_timer_handler's part of a UI cycle: updates, timers (drawing), destruction.
    void cycle() {
        kel_obj::exeListUpdate();
        lv_refr_now(nullptr);
        obj_destroy_release();
    }

    TempRoot root;
    lv_disp_t* disp = nullptr;
    lv_obj_t* scr = nullptr;
};

} // namespace osc::test
