// The key-panel thread: its group holds the active screen, and a key is handled only with
// "mtxMainThread" and then "mtx_lvgl" held, so a UI thread busy in the toolkit delays it.
#include "board/input/KeyPanelUart.h"
#include "base/ThreadStartBarrier.h"
#include "base/global_mutexes.h"
#include "board/api/input_queues.h"
#include "board/input/ka_indev_devices.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"
#include "app/ui_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> keys_seen{0};

bool held_by_other_thread(timed_recursive_mutex& m) {
    bool held = false;
    std::thread probe([&] {
        held = !m.try_lock();
        if (!held)
            m.unlock();
    });
    probe.join();
    return held;
}

template <class Pred>
bool eventually(Pred pred) {
    for (int i = 0; i < 2000 && !pred(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pred();
}

TEST(KeyThread, TakesTheAcquisitionLockBeforeTheUiLockAndServesTheScreensGroup) {
    osc::test::TempRoot root;
    static lv_disp_drv_t disp_drv;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        lv_disp_drv_init(&disp_drv);
        disp_drv.hor_res = 1024;
        disp_drv.ver_res = 600;
        disp_drv.flush_cb = [](lv_disp_drv_t* d, const lv_area_t*, lv_color_t*) { lv_disp_flush_ready(d); };
        lv_disp_drv_register(&disp_drv);
        register_custom_events();
        lv_obj_add_event_cb(lv_scr_act(), [](lv_event_t*) { ++keys_seen; }, LV_EVENT_KEY, nullptr);
    }
    key_queue().clear();
    create_key_panel();
    // The thread waits for its turn like every ordered thread; in the program it runs to the
    // end, here it is stopped before the process destroys the device.
    std::thread keys(task_key_uart, static_cast<void*>(new_thread_start_index()));
    ASSERT_TRUE(eventually([] { return get_key_group() != nullptr && get_key_uart_indev()->indev() != nullptr; }));
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        EXPECT_EQ(lv_group_get_default(), get_key_group());
        EXPECT_EQ(lv_group_get_obj_count(get_key_group()), 1u);
        EXPECT_EQ(lv_group_get_focused(get_key_group()), lv_scr_act());
    }

    // The UI thread is inside toolkit work: the key is taken under the acquisition lock and
    // waits for the UI lock.
    mtx_lvgl.lock();
    KeyPanel::push_key_event(130, 1, 1);
    EXPECT_TRUE(eventually([] { return held_by_other_thread(mtxMainThread); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(keys_seen.load(), 0);
    mtx_lvgl.unlock();
    EXPECT_TRUE(eventually([] { return keys_seen.load() == 1; }));
    // Waiting for the next key, it holds neither lock.
    EXPECT_TRUE(eventually([] { return !held_by_other_thread(mtxMainThread) && !held_by_other_thread(mtx_lvgl); }));

    get_key_uart_indev()->stop();
    KeyPanel::push_key_event(130, 1, 1);  // the pass waiting for a key ends with this one
    keys.join();
}

} // namespace
