// The touch device's press hooks as the touch thread installs them, driven through the
// simulated touch panel: windows first, then drop lists, then popups.
#include "global_mutexes.h"
#include "input_queues.h"
#include "ka_indev_devices.h"
#include "kel_custom_events.h"
#include "kel_img.h"
#include "kel_obj_sample.h"
#include "lvgl.h"
#include "popup_registry.h"
#include "temp_root.h"
#include "ui_threads.h"
#include "window_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_order;

class TouchPressHooks : public ::testing::Test {
protected:
    void SetUp() override {
        touch_queue().clear();
        gesture_queue().clear();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        lv_disp_drv_init(&disp_drv);
        disp_drv.hor_res = 1024;
        disp_drv.ver_res = 600;
        disp_drv.flush_cb = [](lv_disp_drv_t* d, const lv_area_t*, lv_color_t*) { lv_disp_flush_ready(d); };
        lv_disp_set_theme(lv_disp_drv_register(&disp_drv), nullptr);
        register_custom_events();
        gScreen_reset_for_test();
    }
    void TearDown() override {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        ka_indev_touch::set_press_hooks(nullptr, nullptr, nullptr);
        get_window_services() = window_services{};
        popup_list().clear();
        popup_anchor_list().clear();
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        gScreen_reset_for_test();
    }
    static void pass(ka_indev& dev) {
        mtxMainThread.lock();
        mtx_lvgl.lock();
        dev.process_once();
        mtx_lvgl.unlock();
        mtxMainThread.unlock();
    }
    static void report(int state, int x, int y) {
        TouchReport r{};
        r.count = 1;
        r.points[0] = TouchPoint{state, 0, 0, x, y};
        push_touch_report(r);
    }

    osc::test::TempRoot root;
    lv_disp_drv_t disp_drv;
};

TEST_F(TouchPressHooks, ANewPressReachesWindowsThenPopups) {
    ka_indev_touch dev;
    kel_img* popup;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
        install_touch_press_hooks();
        // The window dispatch asks the drop lists first: that question marks its turn.
        get_window_services().press_in_drop_list = [](int, int) {
            g_order.push_back("windows");
            return false;
        };
        popup = new kel_img(gScreen(), 100, 100, 0xFF404040);
        popup->set_pos(500, 300);
        register_popup(popup, nullptr);
        lv_obj_add_event_cb(
            popup->obj,
            [](lv_event_t* e) {
                g_order.push_back("popups");
                unregister_popup((kel_obj*)lv_event_get_user_data(e));
            },
            LV_EVENT_DELETE, popup);
        lv_obj_update_layout(lv_scr_act());
    }
    g_order.clear();
    report(TOUCH_PRESSED, 100, 100);
    pass(dev);
    report(TOUCH_MOVED, 102, 100);
    pass(dev);
    EXPECT_EQ(g_order, (std::vector<std::string>{"windows", "popups"})) << "once per new press, in order";
    EXPECT_TRUE(popup_list().empty());
}

} // namespace
