#pragma once
// Bodies of the threads that drive the UI toolkit and the input devices. Every toolkit call
// but the tick happens under "mtx_lvgl"; the input threads run their devices' read cycles
// themselves, holding "mtxMainThread" and then "mtx_lvgl" while they handle an event.
#include "toolkit/lvgl.h"

#include <cstdint>

class ka_indev_keyUart;

// The key-panel input device, made on first use and destroyed at process exit.
ka_indev_keyUart* get_key_uart_indev();
// The group that the key panel's input device serves (null before the first is made).
lv_group_t* get_key_group();
// Makes a new key group, the default group, attached to the key device's input device, with
// the default display's active screen in it.
lv_group_t* make_key_group();

void* lvgl_tick(void* start_index);
void* lvgl_timer_handl_task(void* start_index);
void* task_key_uart(void* start_index);
// The touch device's press hooks: windows, drop lists, popups (task_touch installs them).
void install_touch_press_hooks();
void* task_touch(void* start_index);
void* task_mouse(void* start_index);
// Not started by the program: builds the main screen from a thread of its own.
void* main_task(void*);
// Not started by the program: a pixel-blend timing run numbered by a process-wide counter.
void* test_thread(void*);
// Blend runs per test_thread (50; tests shorten it).
void set_test_thread_rounds(int rounds);
void blend_benchmark();
// Sum of the counting words of the last blend_benchmark (0 before the first).
std::uint64_t blend_benchmark_sum();
