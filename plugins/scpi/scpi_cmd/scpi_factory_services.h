#pragma once
// What the storage, key, manufacture, factory and self-test command groups ask of windows and
// modes that live in the UI layer: the factory calibration window, factory mode, the four
// self-test windows, and the ADC scan-window check of the FFT controller.
//
// Each provider is a function object; an empty one means the part is not in this build: a query
// that needs it reads "absent" (no window open) where that is true, and a command that would
// act through it fails with -200 "Execution error". The program installs them once at start-up
// (connect_scpi_factory), before any transport runs.
#include "runtime_utils/hook_members.h"

#include <functional>

struct scpi_factory_services {
    // The factory calibration window: whether it is open, and open/close (the caller holds
    // "mtx_lvgl").
    std::function<bool()> factory_window_open;
    std::function<void()> toggle_factory_window;
    // Factory mode on (the caller holds "mtxMainThread") and off (the program goes on).
    std::function<void()> open_factory_mode;
    std::function<void()> close_factory_mode;
    // The key/LED test screen (one window for both modes; led true for the LED test), the touch
    // test and the screen test: whether open, and open/close (the caller holds "mtx_lvgl").
    std::function<bool()> keyboard_test_open;
    std::function<void(bool led)> toggle_keyboard_test;
    std::function<bool()> touch_test_open;
    std::function<void()> toggle_touch_test;
    std::function<bool()> screen_test_open;
    std::function<void()> toggle_screen_test;
    // 1 once the ADC scan-window check has found a failing window, 0 after its reset.
    std::function<int()> adc_scan_window_error;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_factory_services;
        OSC_FILLS(factory_window_open);
        OSC_FILLS(toggle_factory_window);
        OSC_FILLS(open_factory_mode);
        OSC_FILLS(close_factory_mode);
        OSC_FILLS(keyboard_test_open);
        OSC_FILLS(toggle_keyboard_test);
        OSC_FILLS(touch_test_open);
        OSC_FILLS(toggle_touch_test);
        OSC_FILLS(screen_test_open);
        OSC_FILLS(toggle_screen_test);
        OSC_FILLS(adc_scan_window_error);
    }
};

scpi_factory_services& get_scpi_factory_services();
