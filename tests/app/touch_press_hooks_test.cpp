// The touch device's press hooks as the touch thread installs them, driven through the
// simulated touch panel: windows first, then drop lists, then popups.
#include "base/global_mutexes.h"
#include "board/api/input_queues.h"
#include "board/input/ka_indev_devices.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_list.h"
#include "widgets/kel_window.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "widgets/popup_registry.h"
#include "tests/support/temp_root.h"
#include "app/ui_threads.h"
#include "usr_lib/window_services.h"
#include "tests/support/window_services_reset.h"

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
        // The windows' question to the open lists, as the start-up gives it.
        get_drop_list_services() = drop_list_program_services();
    }
    void TearDown() override {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        ka_indev_touch::set_press_hooks(nullptr, nullptr, nullptr);
        reset_window_services();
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

TEST_F(TouchPressHooks, ANewPressReachesWindowsThenListsThenPopups) {
    ka_indev_touch dev;
    kel_img* popup;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
        install_touch_press_hooks();
        // The window dispatch asks the drop lists first: that question marks its turn.
        get_drop_list_services().press_in_drop_list = [](int, int) {
            g_order.push_back("windows");
            return false;
        };
        const char* items[] = {"One", "Two"};
        auto* drop = new kel_drop_btn(gScreen(), 2, items, 120, 0);
        lv_event_send(drop->obj, LV_EVENT_CLICKED, nullptr);
        ASSERT_NE(drop->get_list(), nullptr);
        lv_obj_add_event_cb(
            drop->get_list()->obj, [](lv_event_t*) { g_order.push_back("lists"); }, LV_EVENT_DELETE, nullptr);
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
    report(TOUCH_PRESSED, 900, 500);
    pass(dev);
    report(TOUCH_MOVED, 902, 500);
    pass(dev);
    EXPECT_EQ(g_order, (std::vector<std::string>{"windows", "lists", "popups"})) << "once per new press, in order";
    EXPECT_TRUE(popup_list().empty());
    EXPECT_TRUE(drop_list_vec().empty());
}

TEST_F(TouchPressHooks, APressInsideAnOpenListLeavesTheWindowBelow) {
    ka_indev_touch dev;
    kel_window* win;
    kel_drop_btn* drop;
    lv_area_t list_area;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
        install_touch_press_hooks();
        win = new kel_window(gScreen(), 36, 300, 200);
        win->set_pos(500, 100);
        win->set_outside_close(true);
        const char* items[] = {"One", "Two", "Three"};
        drop = new kel_drop_btn(gScreen(), 3, items, 120, 0);
        drop->set_pos(100, 100);
        lv_event_send(drop->obj, LV_EVENT_CLICKED, nullptr);
        ASSERT_NE(drop->get_list(), nullptr);
        lv_obj_update_layout(lv_scr_act());
        lv_obj_get_coords(drop->get_list()->obj, &list_area);
    }
    auto press = [&](int x, int y) {
        report(TOUCH_PRESSED, x, y);
        pass(dev);
        report(TOUCH_RELEASED, x, y);
        pass(dev);
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        obj_destroy_release();
    };
    ASSERT_GT(lv_area_get_height(&list_area), 6);
    report(TOUCH_PRESSED, (list_area.x1 + list_area.x2) / 2, list_area.y1 + 3);
    pass(dev);
    EXPECT_NE(win->obj, nullptr) << "the press belonged to the list";
    EXPECT_NE(drop->get_list(), nullptr);
    report(TOUCH_RELEASED, (list_area.x1 + list_area.x2) / 2, list_area.y1 + 3);
    pass(dev); // the release chooses the item
    EXPECT_EQ(drop->get_selected(), 0);
    lv_event_send(drop->obj, LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(drop->get_list(), nullptr);
    press(900, 450);
    EXPECT_TRUE(drop_list_vec().empty()) << "a press outside closes the list";
    EXPECT_EQ(drop->get_list(), nullptr);
}

} // namespace
