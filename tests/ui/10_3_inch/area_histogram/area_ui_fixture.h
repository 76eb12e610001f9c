#pragma once
// The area histogram and zoom windows on the memory display with the generated pictures and
// language packages, over the simulated board's core (CH1 and CH2 on at 1 V/div, 500 µs/div).
#include "core/acquire/AcquireControl.h"
#include "base/TaskRegistry.h"
#include "core/horizontal/XControl.h"
#include "tests/ui/10_3_inch/cursor/board_assets.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "board/api/input_records.h"
#include "tests/widgets/window_fixture.h"

#include <algorithm>

namespace osc::test {

class AreaUiTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        rig = std::make_unique<CursorRig>();
        ASSERT_TRUE(install_board_assets());
        if (!TaskRegistry::instance())
            create_task_registry();
        h.init();
        kel_area_histo_control::reset_for_test();
        kel_area_zoom_control::get_instance().init();
        kel_area_zoom_control::reset_for_test();
        ctl = get_acquire_controller();
        ctl->set_data_valid(0, true);
        ctl->get_main_disp_info(0)->sample = 1;
        fill(5000);
        ctl->set_acq_status(1, false);
    }
    void TearDown() override {
        ctl->set_acq_status(0, false);
        h.set_is_on(0, false);
        WindowTest::TearDown();
    }
    void fill(float code, int from = 0, int to = 999) {
        float* d = ctl->get_main_disp_buffer(0);
        std::fill(d + from, d + to + 1, code);
    }
    // Delivers the queued cell notifications, then the steps they left for the UI timer, under
    // the UI lock as the program's UI cycle does.
    static void deliver() {
        named_lock ui(mtx_lvgl, "mtx_lvgl", "area_ui_test");
        for (int i = 0; i < 2; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
    }
    static void gesture(kel_obj* target, int kind, int delta) {
        GestureEvent g;
        g.type = kind;
        g.value = delta;
        g.valid = 1;
        target->send_event(get_event_gesture(), &g);
    }

    std::unique_ptr<CursorRig> rig;
    kel_area_histo_control& h = kel_area_histo_control::instance();
    AcquireControl* ctl = nullptr;
};

} // namespace osc::test
