#include "board/input/KeyPanelUart.h"
#include "base/global_mutexes.h"
#include "board/api/input_queues.h"
#include "board/input/ka_indev_devices.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

class InputDevices : public ::testing::Test {
protected:
    void SetUp() override {
        key_queue().clear();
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
    }
    void TearDown() override {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        tk_indev_set_pointer_read_hook(nullptr);
        lv_deinit();
    }
    // One pass of a device thread, with the locks the thread holds.
    static void pass(ka_indev& dev) {
        mtxMainThread.lock();
        mtx_lvgl.lock();
        dev.process_once();
        mtx_lvgl.unlock();
        mtxMainThread.unlock();
    }

    osc::test::TempRoot root;
    lv_disp_drv_t disp_drv;
};

std::vector<std::uint32_t> g_keys;

TEST_F(InputDevices, KeyThreadWaitsWithoutLocksAndDeliversOneKeyPerEvent) {
    create_key_panel();
    ka_indev_keyUart& dev = ka_indev_keyUart::instance();
    lv_obj_t* target;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_KEYPAD);
        ASSERT_NE(dev.indev(), nullptr);
        lv_group_t* g = lv_group_create();
        lv_indev_set_group(dev.indev(), g);
        target = lv_obj_create(lv_scr_act());
        lv_group_add_obj(g, target);
        lv_obj_add_event_cb(target, [](lv_event_t* e) { g_keys.push_back(lv_event_get_key(e)); },
                            LV_EVENT_KEY, nullptr);
    }
    g_keys.clear();
    std::atomic<bool> done{false};
    std::thread t([&] {
        pass(dev);
        done = true;
    });
    // While the queue is empty the device thread holds neither lock.
    while (!done && key_queue().empty()) {
        if (mtxMainThread.try_lock()) {
            EXPECT_TRUE(mtx_lvgl.try_lock());
            mtx_lvgl.unlock();
            mtxMainThread.unlock();
            break;
        }
        std::this_thread::yield();
    }
    KeyPanel::push_key_event(130, 1, 7);
    t.join();
    ASSERT_EQ(g_keys.size(), 1u);
    EXPECT_EQ(g_keys[0], 130u | (7u << 16));
    // Code 0 stands for the last code.
    KeyPanel::push_key_event(0, 0, 1);
    pass(dev);
    EXPECT_EQ(g_keys.size(), 1u);  // a release sends no key event
    destroy_key_panel();
}

std::vector<int> g_gestures;
std::vector<std::pair<int, int>> g_press_points;

TEST_F(InputDevices, TouchDeliversPressHooksAndTheGestureEventToTheTouchedObject) {
    ka_indev_touch dev;
    lv_obj_t* target;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
        ASSERT_NE(dev.indev(), nullptr);
        install_gesture_hook();
        target = lv_obj_create(lv_scr_act());
        lv_obj_set_pos(target, 0, 0);
        lv_obj_set_size(target, 400, 400);
        lv_obj_add_event_cb(
            target,
            [](lv_event_t* e) { g_gestures.push_back(static_cast<GestureEvent*>(lv_event_get_param(e))->type); },
            static_cast<lv_event_code_t>(get_event_gesture()), nullptr);
        ka_indev_touch::set_press_hooks([](int x, int y) { g_press_points.emplace_back(x, y); }, nullptr,
                                        nullptr);
    }
    g_gestures.clear();
    g_press_points.clear();
    auto report = [](int state, int x, int y) {
        TouchReport r{};
        r.count = 1;
        r.points[0] = TouchPoint{state, 0, 0, x, y};
        push_touch_report(r);
    };
    report(TOUCH_PRESSED, 100, 100);
    report(TOUCH_MOVED, 110, 101);
    pass(dev);
    pass(dev);
    EXPECT_EQ(g_press_points, (std::vector<std::pair<int, int>>{{100, 100}}));
    EXPECT_EQ(g_gestures, (std::vector<int>{6}));
    ka_indev_touch::set_press_hooks(nullptr, nullptr, nullptr);
}

lv_coord_t g_lowest_scroll_x = 0;

// A finger pulls a row of tiles past its start and lets go; nothing touches the screen after
// that. The row must spring back by itself: the throw that LVGL runs on the reads after a
// release needs reads while no input comes.
TEST_F(InputDevices, ARowPulledPastItsStartSpringsBackAfterTheRelease) {
    ka_indev_touch dev;
    lv_obj_t* row;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
        ASSERT_NE(dev.indev(), nullptr);
        // The result area's tile row: seven tiles two pixels wider than the row between its
        // paddings, flex row flow, snapping only on y, one row per swipe.
        row = lv_obj_create(lv_scr_act());
        lv_obj_set_pos(row, 84, 286);
        lv_obj_set_size(row, 854, 104);
        lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
        lv_obj_set_style_pad_all(row, 2, 0);
        lv_obj_set_style_pad_column(row, 2, 0);
        lv_obj_set_scroll_snap_y(row, LV_SCROLL_SNAP_START);
        lv_obj_add_flag(row, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_ONE | LV_OBJ_FLAG_CLICKABLE);
        for (int i = 0; i < 7; ++i) {
            lv_obj_t* tile = lv_obj_create(row);
            lv_obj_set_size(tile, 120, 100);
            lv_obj_clear_flag(tile, LV_OBJ_FLAG_SCROLLABLE);
        }
        lv_obj_update_layout(row);
        ASSERT_EQ(lv_obj_get_scroll_right(row), 2);
        g_lowest_scroll_x = 0;
        lv_obj_add_event_cb(
            row,
            [](lv_event_t* e) {
                g_lowest_scroll_x = std::min(g_lowest_scroll_x, lv_obj_get_scroll_x(lv_event_get_target(e)));
            },
            LV_EVENT_SCROLL, nullptr);
    }
    std::thread t([&] { dev.run(); });
    // One report at a time, each once the device took the one before: every move is a read.
    auto report = [](int state, int x) {
        TouchReport r{};
        r.count = 1;
        r.points[0] = TouchPoint{state, 0, 0, x, 340};
        push_touch_report(r);
        return osc::test::eventually([] { return touch_queue().empty(); });
    };
    EXPECT_TRUE(report(TOUCH_PRESSED, 434));
    for (int i = 1; i <= 15; ++i)
        EXPECT_TRUE(report(TOUCH_MOVED, 434 + 135 * i / 15));
    EXPECT_TRUE(report(TOUCH_RELEASED, 569));
    const bool back = osc::test::eventually([&] {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_tick_inc(5);
        lv_timer_handler();
        return lv_indev_get_scroll_obj(dev.indev()) == nullptr && lv_obj_get_scroll_x(row) == 0;
    });
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        EXPECT_LT(g_lowest_scroll_x, -10);  // the row was pulled past its start
        EXPECT_TRUE(back) << "the row stays at scroll x " << lv_obj_get_scroll_x(row);
    }
    // A report wakes a device thread that waits for input.
    dev.stop();
    report(TOUCH_RELEASED, 569);
    t.join();
}

} // namespace
