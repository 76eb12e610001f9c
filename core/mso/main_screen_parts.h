#pragma once
// What the main screen and its key dispatch ask of the subsystems that join it later: the
// summary buttons, toolbar, bottom bar and monitors that the construction creates in its fixed
// order, and the windows and services that front-panel keys reach. Each entry is filled by
// the issue that builds that subsystem; an empty entry means "not there yet": the object is
// not created, the window not opened, the service answers as when idle (no keyboard test, no
// pass/fail test, no playback). Filled before create_main_ui, UI thread only.
#include <array>
#include <cstdint>
#include <functional>

class kel_obj;

struct main_screen_parts {
    // ---- construction, in the order the screen is built ----
    // Children of the top bar (run/stop state, H, A and T buttons), each returning its object.
    std::function<kel_obj*(kel_obj* bar)> create_acq_state, create_h_button, create_a_button, create_t_button;
    // The toolbar; `button(app_id)` then gives its button 0..19 (null when absent).
    std::function<kel_obj*(kel_obj* bar)> create_toolbar;
    std::function<kel_obj*(int app_id)> toolbar_button;
    // The action of each application 0..19 (most toggle the application's window), installed by
    // the subsystem that owns it. The toolbar's buttons run it; a key mapped onto a button that
    // does not exist runs it directly.
    std::array<std::function<void()>, 20> app_actions;
    // The APPS launcher window toggle.
    std::function<void()> toggle_apps;
    // The TRIGGER window toggle: the T button's action, and the TMENu key's while the top bar
    // has no T button.
    std::function<void()> toggle_trigger_window;
    // The ACQUIRE window toggle: the A button's action (empty: nothing opens).
    std::function<void()> toggle_acquire_window;
    // Monitors before and after the bottom bar, each subsystem's in its own slot and created
    // in slot order; the bottom bar itself, the calibration tips.
    enum MonitorBeforeBar {
        kDecodeEventListMonitor,
        kSearchEventListMonitor,
        kTimebaseModeMonitor,
        kPowerAnalysisMonitor,
        kMarkListMonitor,
        kMonitorsBeforeBar
    };
    enum MonitorAfterBar {
        kMeasResultMonitor,
        kCursorResultMonitor,
        kTimingAnalysisMonitor,
        kFftListMonitor,
        kPassFailMonitor,
        kPowerOnWatch,
        kMonitorsAfterBar
    };
    std::array<std::function<void(kel_obj* screen)>, kMonitorsBeforeBar> create_monitors_before_bar;
    std::function<kel_obj*(kel_obj* screen)> create_bottom_bar;
    std::function<void()> create_cali_tips;
    std::array<std::function<void(kel_obj* screen)>, kMonitorsAfterBar> create_monitors_after_bar;
    // The language change of the whole screen: rebuild the UTILITY window when open.
    std::function<void()> rebuild_utility_if_open;
    // The area histogram restarts when a channel's position or scale changes.
    std::function<void()> clear_area_histogram;

    // ---- key dispatch ----
    std::function<void(uint16_t code)> bottom_bar_key;
    std::function<int()> keyboard_test_state;
    std::function<bool()> pass_fail_running;
    std::function<int()> play_status;
    std::function<void(int v, bool notify)> set_play_status;
    std::function<void()> toggle_analyze;
    std::function<int()> quick_mode;
    std::function<void()> save_screenshot_now;
    // Makes sure the saver exists (1 screenshot, 2 waveform, 3 setup), then requests it.
    std::function<void(int kind)> request_save;
    std::function<int()> touch_state;
    std::function<void(int v, bool notify)> set_touch_state;
    std::function<void(int led, bool on)> set_led;
    std::function<void()> toggle_auto_set_dialog;
    std::function<void()> auto_set_operate;
    std::function<void()> toggle_default_set;
    std::function<void(uint16_t code, int x, int y)> dispatch_mouse_scroll;
    std::function<int()> mouse_x, mouse_y;
    std::function<void()> toggle_factory_cali;
    std::function<void()> clear_remote_factory_flag;
    // Logic-analyzer thresholds of the low (D0..D7) and high (D8..D15) byte, in mV.
    std::function<bool(bool high)> threshold_is_custom;
    std::function<int(bool high)> get_threshold;
    std::function<void(bool high, int mv, bool notify)> set_threshold;
    // The FFT channel's max-hold and min-hold traces restart (its position was reset).
    std::function<void(int ch)> clear_fft_hold;
};
main_screen_parts& get_main_screen_parts();
