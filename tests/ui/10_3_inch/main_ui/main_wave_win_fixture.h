#pragma once
// The main waveform window as the main screen builds it on the simulated display, shared by
// the suites that read its rows, overlays, zoom view and touch handling back.
#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/math/FFTControl.h"
#include "data/language/GestureAimModel.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/global_mutexes.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_zoom_mul.h"
#include "data/language/LanguageDialogContent.h"
#include "ui/10_3_inch/dock/kel_fft_dock_win.h"
#include "ui/10_3_inch/dock/kel_math_dock_win.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/dock/kel_scr_pos_miniature.h"
#include "ui/10_3_inch/dock/kel_trigger_line.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "ui/10_3_inch/trigger/kel_trigger_slew_rate.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"
#include "usr_lib/window_services.h"
#include "tests/support/test_hooks.h"
#include "tests/support/window_services_reset.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace osc::test {

inline bool hidden(kel_obj* o) {
    return o->has_flag(LV_OBJ_FLAG_HIDDEN);
}
inline std::string text_of(kel_even_label* l, int i) {
    return lv_label_get_text(l->get_label(i)->obj);
}

class MainWaveWindow : public ::testing::Test {
  protected:
    TestHooks fakes;
    static void SetUpTestSuite() {
        root = new TempRoot();
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " +
                                root->path() + " " + std::string(OSC_BUILD_DIR) + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        load_language_texts();
        create_y_controller();
        create_x_controller();
        create_trigger_control();
        create_acquire_controller();
        create_decode_control();
        GestureAimModel::create();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        reset_window_services();
        get_timing_analyze_dock_links().bind_analyze_state = [](kel_obj* w) { analyze_observer = w; };
        connect_trigger_ui();
        create_main_ui();
        win = dynamic_cast<kel_main_dock_win*>(root_dock_cont->window);
        // The hide threads are checked on their own below; here time only moves when told.
        stop_level_line_threads();
    }
    static void TearDownTestSuite() {
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            obj_destroy_release();
            lv_deinit();
            obj_destroy_release();
            gScreen_reset_for_test();
            kasv_font_manager::instance().reset_for_test();
        }
        get_main_screen_parts() = main_screen_parts{};
        get_trigger_dock_links() = trigger_dock_links{};
        get_timing_analyze_dock_links() = timing_analyze_dock_links{};
        delete root;
    }
    void SetUp() override {
        ASSERT_NE(win, nullptr);
        ChannelOrder::instance().select_channel(0);
        y->get_model(0)->set_active(true, true);
        drain_prompts();
        GestureAimModel::set_gesture_aim(GestureAimModel::instance(), GESTURE_AIM_OFF);
        root_dock_cont->execute_def_pos_size();
        settle();
    }
    // Runs the queued update events, as the UI timer does.
    static void settle() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        lv_timer_handler(); // the window's deferred refresh
        lv_obj_update_layout(lv_scr_act());
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    static GestureEvent gesture(int type, int value, int y0 = 200, int y1 = 200) {
        GestureEvent g;
        g.type = type;
        g.value = value;
        g.y0 = y0;
        g.y1 = y1;
        return g;
    }

    static inline TempRoot* root = nullptr;
    static inline kel_main_dock_win* win = nullptr;
    static inline kel_obj* analyze_observer = nullptr;
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
};

// The wrapper of type T among the children of o, the first one; nullptr without one.
template <class T> T* child_of_type(kel_obj* o) {
    for (uint32_t i = 0; o && o->obj && i < lv_obj_get_child_cnt(o->obj); i++) {
        auto* ref = static_cast<kel_obj_backref*>(lv_obj_get_user_data(lv_obj_get_child(o->obj, (int32_t)i)));
        if (T* t = ref ? dynamic_cast<T*>(ref->owner) : nullptr)
            return t;
    }
    return nullptr;
}

} // namespace osc::test
