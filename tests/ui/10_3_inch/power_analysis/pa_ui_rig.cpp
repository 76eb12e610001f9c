#include "tests/ui/10_3_inch/power_analysis/pa_ui_rig.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "board/devices/DrmDisplays.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_knob_box.h"
#include "core/measure/kel_meas_control.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_import_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "core/measure/meas_control_links.h"
#include "data/sys_param/sys_param.h"
#include "toolkit/tk_mem_disp.h"
#include "usr_lib/window_services.h"
#include "tests/support/window_services_reset.h"

namespace osc::test {

TempRoot& PaUi::process_root() {
    static TempRoot* r = [] {
        auto* root = new TempRoot();
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + root->path() +
                                " " + std::string(OSC_BUILD_DIR) + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::filesystem::create_directories(root->host("/run/media/mmcblk0p7"));
        // The panel's planes, which the reports' screen pictures are composed from.
        DrmDisplays::instance().init();
        kel_meas_control::instance().init();
        kel_power_analysis_control::instance().init();
        sys_param_init();
        kel_power_analysis_control::instance().after_settings_load();
        // Power items take the analysis's sources, as the program's join gives them.
        meas_power_links().power_sources = [](MeasPowerSources* out) {
            const power_analysis_info i = kel_power_analysis_control::instance().get_analysis_info();
            *out = {i.input_vol_src, i.input_cur_src, i.output_vol_src, i.output_cur_src};
            return true;
        };
        return root;
    }();
    return *r;
}

void PaUi::SetUp() {
    load_language_texts();
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    lv_init();
    lv_port_disp_init();
    register_custom_events();
    gScreen_reset_for_test();
    reset_window_services();
    root_dock_cont = nullptr;
    pa.set_analysis_switch(false, true);
    pa.set_analysis_type(0, true);
    pa.set_analysis_input_vol_src(0, true);
    pa.set_analysis_input_cur_src(1, true);
    pa.set_analysis_output_vol_src(2, true);
    pa.set_analysis_output_cur_src(3, true);
    pa.set_analysis_wiring_diagram(false, true);
    pa.set_pwr_quality_period_num(10, true);
    pa.set_analysis_save_file_type(0, true);
    pa.set_analysis_load_file_type(0, true);
    pa.update_analysis_set_info();
    kel_meas_control& m = kel_meas_control::instance();
    m.clear_items();
    m.set_meas_is_on(false, true);
    PromptItem item;
    PromptManager::instance().pop_all(&item, false);
    kel_obj::exeListUpdate();
}

void PaUi::TearDown() {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    if (kel_power_analysis_set::instance())
        kel_power_analysis_set::toggle(gScreen());
    close_pa_export_wins();
    close_pa_import_wins();
    pa.set_analysis_wiring_diagram(false, true);
    pa.set_pwr_quality_result_table(false, true);
    kel_obj::exeListUpdate();
    obj_destroy_release();
    lv_deinit();
    obj_destroy_release();
    gScreen_reset_for_test();
    root_dock_cont = nullptr;
    kasv_font_manager::instance().reset_for_test();
    reset_window_services();
    kel_obj::exeListUpdate();
}

void PaUi::deliver() {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    for (int i = 0; i < 4; ++i) {
        kel_obj::exeListUpdate();
        lv_timer_handler();
        obj_destroy_release();
    }
}

void PaUi::knob(kel_knob_box* box, uint8_t state) {
    box->event_value = state;
    box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

std::string PaUi::last_prompt_text() {
    PromptItem item;
    return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
}

std::string PaUi::prompt_text(const char* key) { return LanguagePromptMessage::instance().get_text(key); }

void PaUi::save_png(const std::string& name) {
    const std::string dir = std::string(OSC_BUILD_DIR) + "/power_analysis_gallery";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    lv_refr_now(nullptr);
    ASSERT_TRUE(osc::toolkit::write_png(path, (const lv_color_t*)ui_plane_pixels(), kUiHorRes, kUiVerRes));
    EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
}

std::string PaUi::menu_file() { return std::string(current_language_path()) + "/Menu.txt"; }

} // namespace osc::test
