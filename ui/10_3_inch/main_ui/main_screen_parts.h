#pragma once
// What the main screen asks of the window families that join it: the summary items, the toolbar,
// the bottom bar and the monitors it builds in its fixed order, the windows that the toolbar's
// applications and the front-panel keys open, and the few services of a family that the key
// dispatch reaches. One struct per window family (ui/10_3_inch/<family>), filled whole by one
// function in that family's folder and put in place at start-up, before create_main_ui. An empty
// member means the family is not there: the object is not created, the window not opened, the
// service answers as when idle (no keyboard test, no touch lock, no quick action). What the core
// and the features answer themselves (the pass/fail run, the navigation playback, the digital
// thresholds) the screen asks them directly. UI thread only.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

class kel_obj;

// The top bar's summary items: the run/stop state, the H, A and T buttons, each returning its
// object.
struct top_bar_screen_parts {
    std::function<kel_obj*(kel_obj* bar)> create_acq_state;
    std::function<kel_obj*(kel_obj* bar)> create_h_button;
    std::function<kel_obj*(kel_obj* bar)> create_a_button;
    std::function<kel_obj*(kel_obj* bar)> create_t_button;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = top_bar_screen_parts;
        OSC_FILLS(create_acq_state);
        OSC_FILLS(create_h_button);
        OSC_FILLS(create_a_button);
        OSC_FILLS(create_t_button);
    }
};

// The toolbar in the top bar, its button of an application (null when it has none), the APPS
// launcher, and the two applications whose windows the toolbar joins itself.
struct toolbar_screen_parts {
    std::function<kel_obj*(kel_obj* bar)> create_toolbar;
    std::function<kel_obj*(int app_id)> toolbar_button;
    std::function<void()> toggle_apps;
    std::function<void()> toggle_display;
    std::function<void()> toggle_help;

    template <class G>
    static void hooks(G& g) {
        using S = toolbar_screen_parts;
        OSC_FILLS(create_toolbar);
        OSC_FILLS(toolbar_button);
        OSC_FILLS(toggle_apps);
        OSC_FILLS(toggle_display);
        OSC_FILLS(toggle_help);
    }
};

// The measurement menu, the voltmeter and counter windows, and the result monitor after the bar.
struct meas_screen_parts {
    std::function<void()> toggle_measure;
    std::function<void()> toggle_dvm;
    std::function<void()> toggle_counter;
    std::function<void(kel_obj* screen)> create_result_monitor;

    template <class G>
    static void hooks(G& g) {
        using S = meas_screen_parts;
        OSC_FILLS(toggle_measure);
        OSC_FILLS(toggle_dvm);
        OSC_FILLS(toggle_counter);
        OSC_FILLS(create_result_monitor);
    }
};

// The cursor window, the area histogram window, and the cursor result monitor after the bar.
struct cursor_screen_parts {
    std::function<void()> toggle_cursor;
    std::function<void()> toggle_area_histogram;
    std::function<void(kel_obj* screen)> create_result_monitor;

    template <class G>
    static void hooks(G& g) {
        using S = cursor_screen_parts;
        OSC_FILLS(toggle_cursor);
        OSC_FILLS(toggle_area_histogram);
        OSC_FILLS(create_result_monitor);
    }
};

// The MATH and FFT windows, the FFT list monitor after the bar, and the restart of an FFT
// channel's max-hold and min-hold traces when its position is reset.
struct math_screen_parts {
    std::function<void()> toggle_math;
    std::function<void()> toggle_fft;
    std::function<void(kel_obj* screen)> create_fft_list_monitor;
    std::function<void(int ch)> clear_fft_hold;

    template <class G>
    static void hooks(G& g) {
        using S = math_screen_parts;
        OSC_FILLS(toggle_math);
        OSC_FILLS(toggle_fft);
        OSC_FILLS(create_fft_list_monitor);
        OSC_FILLS(clear_fft_hold);
    }
};

// The REF and STORAGE windows, the screenshot of the Quick key, and a save request that makes
// sure its saver exists first (1 screenshot, 2 waveform, 3 setup, 5 setup load).
struct storage_screen_parts {
    std::function<void()> toggle_ref;
    std::function<void()> toggle_storage;
    std::function<void()> save_screenshot_now;
    std::function<void(int kind)> request_save;

    template <class G>
    static void hooks(G& g) {
        using S = storage_screen_parts;
        OSC_FILLS(toggle_ref);
        OSC_FILLS(toggle_storage);
        OSC_FILLS(save_screenshot_now);
        OSC_FILLS(request_save);
    }
};

// The search, navigation and mark windows, and the search event list and mark list monitors
// before the bar.
struct search_screen_parts {
    std::function<void()> toggle_search;
    std::function<void()> toggle_navigation;
    std::function<void()> toggle_marks;
    std::function<void(kel_obj* screen)> create_event_list_monitor;
    std::function<void(kel_obj* screen)> create_mark_list_monitor;

    template <class G>
    static void hooks(G& g) {
        using S = search_screen_parts;
        OSC_FILLS(toggle_search);
        OSC_FILLS(toggle_navigation);
        OSC_FILLS(toggle_marks);
        OSC_FILLS(create_event_list_monitor);
        OSC_FILLS(create_mark_list_monitor);
    }
};

// The bus decode window and the decode event list monitor before the bar.
struct decode_screen_parts {
    std::function<void()> toggle_decode;
    std::function<void(kel_obj* screen)> create_event_list_monitor;

    template <class G>
    static void hooks(G& g) {
        using S = decode_screen_parts;
        OSC_FILLS(toggle_decode);
        OSC_FILLS(create_event_list_monitor);
    }
};

// The waveform record window.
struct record_screen_parts {
    std::function<void()> toggle_record;

    template <class G>
    static void hooks(G& g) {
        using S = record_screen_parts;
        OSC_FILLS(toggle_record);
    }
};

// The power-analysis window and its monitor before the bar.
struct power_analysis_screen_parts {
    std::function<void()> toggle_power_analysis;
    std::function<void(kel_obj* screen)> create_monitor;

    template <class G>
    static void hooks(G& g) {
        using S = power_analysis_screen_parts;
        OSC_FILLS(toggle_power_analysis);
        OSC_FILLS(create_monitor);
    }
};

// The pass/fail settings window and its monitor after the bar.
struct pass_fail_screen_parts {
    std::function<void()> toggle_pass_fail;
    std::function<void(kel_obj* screen)> create_monitor;

    template <class G>
    static void hooks(G& g) {
        using S = pass_fail_screen_parts;
        OSC_FILLS(toggle_pass_fail);
        OSC_FILLS(create_monitor);
    }
};

// The UTILITY window, the power-on watch after the bar, the rebuild of an open UTILITY window
// on a language change, and the Quick key's action (0 screenshot, 1 waveform, 2 setup).
struct utility_screen_parts {
    std::function<void()> toggle_utility;
    std::function<void(kel_obj* screen)> create_power_on_watch;
    std::function<void()> rebuild_if_open;
    std::function<int()> quick_mode;

    template <class G>
    static void hooks(G& g) {
        using S = utility_screen_parts;
        OSC_FILLS(toggle_utility);
        OSC_FILLS(create_power_on_watch);
        OSC_FILLS(rebuild_if_open);
        OSC_FILLS(quick_mode);
    }
};

// The TRIGGER window: the T button's action, and the TMENu key's while the top bar has no T
// button.
struct trigger_screen_parts {
    std::function<void()> toggle_window;

    template <class G>
    static void hooks(G& g) {
        using S = trigger_screen_parts;
        OSC_FILLS(toggle_window);
    }
};

// The ACQUIRE window: the A button's action.
struct acquire_screen_parts {
    std::function<void()> toggle_window;

    template <class G>
    static void hooks(G& g) {
        using S = acquire_screen_parts;
        OSC_FILLS(toggle_window);
    }
};

// The bottom bar, the keys it handles, the mouse position (640, 400 without a status bar) and
// the mouse wheel's dispatch to the object under the pointer.
struct bott_bar_screen_parts {
    std::function<kel_obj*(kel_obj* screen)> create_bar;
    std::function<void(std::uint16_t code)> handle_key;
    std::function<int()> mouse_x;
    std::function<int()> mouse_y;
    std::function<void(std::uint16_t code, int x, int y)> dispatch_mouse_scroll;
    // Every bottom bar's panels back to their start (a step of the default setup).
    std::function<void()> reset_scroll;

    template <class G>
    static void hooks(G& g) {
        using S = bott_bar_screen_parts;
        OSC_FILLS(create_bar);
        OSC_FILLS(handle_key);
        OSC_FILLS(mouse_x);
        OSC_FILLS(mouse_y);
        OSC_FILLS(dispatch_mouse_scroll);
        OSC_FILLS(reset_scroll);
    }
};

// The factory calibration window of the service key sequence (with the remote factory flag
// cleared first), the calibration notices made after the bottom bar, the keyboard self-test that
// owns the keys while it runs, and the touch lock.
struct factory_screen_parts {
    std::function<void()> toggle_factory_cali;
    std::function<void()> clear_remote_factory_flag;
    std::function<void()> create_cali_tips;
    std::function<int()> keyboard_test_state;
    std::function<int()> touch_state;
    std::function<void(int v, bool notify)> set_touch_state;

    template <class G>
    static void hooks(G& g) {
        using S = factory_screen_parts;
        OSC_FILLS(toggle_factory_cali);
        OSC_FILLS(clear_remote_factory_flag);
        OSC_FILLS(create_cali_tips);
        OSC_FILLS(keyboard_test_state);
        OSC_FILLS(touch_state);
        OSC_FILLS(set_touch_state);
    }
};

// The timing analysis's result and totals monitors after the bar.
struct timing_analyze_screen_parts {
    std::function<void(kel_obj* screen)> create_result_monitors;

    template <class G>
    static void hooks(G& g) {
        using S = timing_analyze_screen_parts;
        OSC_FILLS(create_result_monitors);
    }
};

// The area histogram restarts when a channel's position or scale changes.
struct area_histogram_screen_parts {
    std::function<void()> clear_histogram;

    template <class G>
    static void hooks(G& g) {
        using S = area_histogram_screen_parts;
        OSC_FILLS(clear_histogram);
    }
};

// The ANALYZE window of the ANALYZE key.
struct horiz_screen_parts {
    std::function<void()> toggle_analyze;

    template <class G>
    static void hooks(G& g) {
        using S = horiz_screen_parts;
        OSC_FILLS(toggle_analyze);
    }
};

// The parts of every family, each put in place whole by its family's start-up step.
struct main_screen_parts {
    top_bar_screen_parts top_bar;
    toolbar_screen_parts toolbar;
    meas_screen_parts meas;
    cursor_screen_parts cursor;
    math_screen_parts math;
    storage_screen_parts storage;
    search_screen_parts search;
    decode_screen_parts decode;
    record_screen_parts record;
    power_analysis_screen_parts power_analysis;
    pass_fail_screen_parts pass_fail;
    utility_screen_parts utility;
    trigger_screen_parts trigger;
    acquire_screen_parts acquire;
    bott_bar_screen_parts bott_bar;
    factory_screen_parts factory;
    timing_analyze_screen_parts timing_analyze;
    area_histogram_screen_parts area_histogram;
    horiz_screen_parts horiz;
};
main_screen_parts& get_main_screen_parts();

// The action of the application `app_id` (the ids of ui/10_3_inch/toolbar/app_table.h): the
// member of the family that answers it, null for an id out of range or one that no family
// answers. The toolbar's buttons, the launcher and the keys mapped onto a missing button run it.
std::function<void()>* main_screen_app_action(main_screen_parts& p, int app_id);

// The monitors before and after the bottom bar, each made in its fixed place in the order of
// creation on the screen.
void create_monitors_before_bar(const main_screen_parts& p, kel_obj* screen);
void create_monitors_after_bar(const main_screen_parts& p, kel_obj* screen);
