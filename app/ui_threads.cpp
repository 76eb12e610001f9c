#include "app/ui_threads.h"

#include "base/ElapseTimer.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "base/global_mutexes.h"
#include "board/input/ka_indev_devices.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "platform/mono_clock.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_window.h"
#include "base/named_lock.h"
#include "widgets/popup_registry.h"
#include "runtime_utils/pixel_blend.h"
#include "data/lvgl_interface/ui_startup.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::atomic<lv_group_t*> key_group{nullptr};
std::atomic<int> test_counter{0};
std::atomic<std::uint64_t> blend_sum{0};
std::atomic<int> test_rounds{50};

constexpr std::uint32_t kBlendPixels = 1024000;
constexpr std::uint32_t kUiCycleMs = 10;

std::uint32_t program_tick_ms() { return static_cast<std::uint32_t>(osc::mono_ms()); }

} // namespace

ka_indev_keyUart* get_key_uart_indev() { return &ka_indev_keyUart::instance(); }

lv_group_t* get_key_group() { return key_group.load(); }

lv_group_t* make_key_group() {
    lv_group_t* g = lv_group_create();
    key_group.store(g);
    lv_group_set_default(g);
    if (lv_indev_t* dev = get_key_uart_indev()->indev())
        lv_indev_set_group(dev, g);
    lv_group_add_obj(g, lv_disp_get_scr_act(lv_disp_get_default()));
    return g;
}

void* lvgl_tick(void* start_index) {
    register_thread_name("lvgl_tick");
    wait_thread_turn(start_index, "lvgl_tick");
    // The toolkit's millisecond tick reads the program's monotonic clock instead of being
    // counted up by this thread every 1 ms: the same milliseconds, without a thousand
    // wake-ups a second. The thread stays, as the start-up order and the join expect it.
    lv_tick_set_cb(program_tick_ms);
    for (;;)
        osc::sleep_ms(1000);
    return nullptr;
}

void* lvgl_timer_handl_task(void* start_index) {
    register_thread_name("lvgl_timer_handl_task");
    wait_thread_turn(start_index, "lvgl_timer_handl_task");
    std::uint32_t next_timer_ms = 0;
    for (;;) {
        // 10 ms at least; longer while no timer of the toolkit is due, up to one refresh
        // period. Nothing queued for the UI shows before the refresh timer runs, and this
        // cycle delivers the queue right before it, so the screen changes when it did.
        osc::sleep_ms(std::clamp<std::uint32_t>(next_timer_ms, kUiCycleMs, LV_DISP_DEF_REFR_PERIOD));
        next_timer_ms = ui_cycle();  // takes "mtx_lvgl" for the queued updates, prompts, timers and releases
    }
    return nullptr;
}

void* task_key_uart(void* start_index) {
    register_thread_name("task_key_uart");
    wait_thread_turn(start_index, "task_key_uart");
    ka_indev_keyUart* dev = get_key_uart_indev();
    mtx_lvgl.lock();
    dev->Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_KEYPAD);
    make_key_group();
    mtx_lvgl.unlock();
    dev->run();  // "mtxMainThread", then "mtx_lvgl"
    return nullptr;
}

void install_touch_press_hooks() {
    // Each new press goes first to the windows that close on outside presses, then to the open
    // drop lists, then to the registered popups. A press inside an open list belongs to the
    // list: the windows leave it alone (the main screen's watchers give them the question).
    ka_indev_touch::set_press_hooks([](int x, int y) { window_press_dispatch((uint16_t)x, (uint16_t)y); },
                                    close_drop_lists_at, close_popups_outside);
}

void* task_touch(void* start_index) {
    register_thread_name("task_touch");
    wait_thread_turn(start_index, "task_touch");
    mtx_lvgl.lock();
    auto* dev = new ka_indev_touch();  // lives for the process
    dev->Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
    // The gestures the touch reader recognises reach the touched object after each pointer read.
    install_gesture_hook();
    install_touch_press_hooks();
    mtx_lvgl.unlock();
    dev->run();
    return nullptr;
}

void* task_mouse(void* start_index) {
    register_thread_name("task_mouse");
    wait_thread_turn(start_index, "task_mouse");
    mtx_lvgl.lock();
    ka_indev_mouse* dev = create_ka_indev_mouse();
    mtx_lvgl.unlock();
    dev->run();
    return nullptr;
}

void* main_task(void*) {
    register_thread_name("main_task");
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "main_task");
        create_main_ui();
    }
    for (;;)
        osc::sleep_ms(1000);
    return nullptr;
}

void blend_benchmark() {
    std::vector<std::uint32_t> a(kBlendPixels), b(kBlendPixels), c(kBlendPixels, 0);
    for (std::uint32_t i = 0; i < kBlendPixels; ++i) {
        a[i] = i;
        b[i] = ~i;
    }
    std::memcpy(c.data(), a.data(), kBlendPixels * sizeof(std::uint32_t));
    auto bytes = [](std::vector<std::uint32_t>& v) { return reinterpret_cast<std::uint8_t*>(v.data()); };
    blend_overlay32(bytes(a), bytes(b), bytes(c), kBlendPixels);
    blend_overlay_rows(bytes(a), bytes(b), bytes(c), kBlendPixels);
    std::uint64_t sum = 0;
    for (std::uint32_t w : a)
        sum += w;
    blend_sum.store(sum);
}

std::uint64_t blend_benchmark_sum() { return blend_sum.load(); }

void* test_thread(void*) {
    const int id = test_counter.fetch_add(1);
    std::printf("test_id = %d\r\n", id);
    {
        ElapseTimer timer("", "test_thread", 406);
        for (int i = 0, n = test_rounds.load(); i < n; ++i)
            blend_benchmark();
        std::printf("test_id = %d,exit \r\n", id);
    }
    return nullptr;
}

void set_test_thread_rounds(int rounds) { test_rounds.store(rounds); }
