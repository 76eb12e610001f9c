#pragma once
// The utility options: the page last shown in the UTILITY window, the touch and front-panel
// key locks, the key- and LED-test states, the rear-panel 10 MHz synchronisation, the rear
// AUX output's function and the Quick key's action, held in nine setting cells. The
// controller keeps the clock-sync status consistent with its mode and the AUX function with
// the pass/fail and voltmeter output switches, and runs the factory requests the remote
// factory commands post, once a second on the acquisition thread.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class kel_obj;

// What the controller reaches in other subsystems, one link per side that answers, each filled
// whole at start-up; an empty entry is absent (reads false, does nothing).
// The AUX output switches of the pass/fail test and the voltmeter, the factory calibration
// procedures and the prompts: the composition fills them (utility_program_links(),
// app/core_init.h), since the pass/fail and voltmeter folders include the utility settings.
struct UtilityLinks {
    std::function<bool()> pass_fail_aux;
    std::function<void(bool on)> set_pass_fail_aux;
    std::function<bool()> dvm_aux;
    std::function<void(bool on, bool notify)> set_dvm_aux;
    std::function<int(int ch)> start_factory_amplitude;
    std::function<int(int ch)> start_factory_phase;
    std::function<void()> save_factory_data;
    std::function<void(int prompt)> prompt;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = UtilityLinks;
        OSC_FILLS(pass_fail_aux);
        OSC_FILLS(set_pass_fail_aux);
        OSC_FILLS(dvm_aux);
        OSC_FILLS(set_dvm_aux);
        OSC_FILLS(start_factory_amplitude);
        OSC_FILLS(start_factory_phase);
        OSC_FILLS(save_factory_data);
        OSC_FILLS(prompt);
    }
};
UtilityLinks& utility_links();

// The rear-panel clock path, filled by the utility settings' own wiring (rear_panel_clock_links(),
// utility_wiring.h). It stays a link: the controller's tests note the modes programmed without
// the rear panel.
struct UtilityClockLinks {
    std::function<void(int mode)> rear_panel_clk_sync;  // programs the clock path (arms the lock monitor for 1)

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = UtilityClockLinks;
        OSC_FILLS(rear_panel_clk_sync);
    }
};
UtilityClockLinks& utility_clock_links();

// The factory calibration window the factory requests open and close, filled by the factory
// windows (factory_window_links(), ui/10_3_inch/factory/factory_wiring.h).
struct UtilityFactoryWindowLinks {
    std::function<bool()> factory_window_open;
    std::function<void()> toggle_factory_window;  // takes "mtx_lvgl" itself

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = UtilityFactoryWindowLinks;
        OSC_FILLS(factory_window_open);
        OSC_FILLS(toggle_factory_window);
    }
};
UtilityFactoryWindowLinks& utility_factory_window_links();

// The windows' key lock (message boxes, dialogs, the busy window): this controller's lock state.
struct key_lock_services;
key_lock_services key_lock_program_services();

// Cell values, in the order the cells are created (which fixes the EEPROM layout).
struct utility_option_values {
    std::uint8_t utility_option = 0;
    std::uint8_t touch_state = 0;
    std::uint8_t keyboard_test_state = 0;
    std::uint8_t led_test_state = 0;
    std::uint8_t clk_sync_mode = 0;
    std::uint8_t clk_sync_status = 0;
    std::uint8_t aux_out_mode = 0;
    std::uint8_t key_lock_state = 0;
    std::uint8_t quick_mode = 0;
};

class utility_option_model {
public:
    enum Cell { utility_option, touch_state, keyboard_test_state, led_test_state, clk_sync_mode,
                clk_sync_status, aux_out_mode, key_lock_state, quick_mode, kCells };
    utility_option_model();
    DataCellIO<unsigned char>* cell(Cell c) const { return cells_[c]; }

private:
    utility_option_values v_;
    DataCellIO<unsigned char>* cells_[kCells] = {};
};

class kel_utility_control : public Singleton_template<kel_utility_control> {
public:
    // Factory request codes the remote factory commands post.
    static constexpr int kOpenWindow = 1;
    static constexpr int kCloseWindow = 2;
    static constexpr int kAmplitudeFirst = 3;   // 3..6: amplitude calibration of channel code - 3
    static constexpr int kPhaseFirst = 7;       // 7..10: phase calibration of channel code - 7
    static constexpr int kSave = 11;
    static constexpr int kPromptSaveSuccess = 12;  // "MSG_NORMAL_SAVE_SUCCESS"

    // Creates the model and registers the 1 s factory task (once).
    void init();

    std::uint8_t get_utility_option();
    bool set_utility_option(std::uint8_t v, bool notify);
    int bind_utility_option(kel_obj* o);
    int unbind_utility_option(kel_obj* o);
    std::uint8_t get_touch_state();
    bool set_touch_state(std::uint8_t v, bool notify);
    int bind_touch_state(kel_obj* o);
    int unbind_touch_state(kel_obj* o);
    std::uint8_t get_key_lock_state();
    bool set_key_lock_state(std::uint8_t v, bool notify);
    int bind_key_lock_state(kel_obj* o);
    int unbind_key_lock_state(kel_obj* o);
    std::uint8_t get_led_test_state();
    bool set_led_test_state(std::uint8_t v, bool notify);
    int bind_led_test_state(kel_obj* o);
    int unbind_led_test_state(kel_obj* o);
    std::uint8_t get_keyboard_test_state();
    bool set_keyboard_test_state(std::uint8_t v, bool notify);
    int bind_keyboard_test_state(kel_obj* o);
    int unbind_keyboard_test_state(kel_obj* o);
    std::uint8_t get_clk_sync_mode();
    // Programs the rear-panel clock path; any mode but 1 (external reference) clears the status.
    bool set_clk_sync_mode(std::uint8_t mode, bool notify);
    int bind_clk_sync_mode(kel_obj* o);
    int unbind_clk_sync_mode(kel_obj* o);
    std::uint8_t get_clk_sync_status();
    bool set_clk_sync_status(std::uint8_t v, bool notify);
    int bind_clk_sync_status(kel_obj* o);
    int unbind_clk_sync_status(kel_obj* o);
    std::uint8_t get_aux_out_mode();
    // The AUX output carries at most one of the pass/fail and voltmeter outputs: the switches
    // follow the mode, and the mode names the one that is on.
    bool set_aux_out_mode(std::uint8_t mode, bool notify);
    int bind_aux_out_mode(kel_obj* o);
    int unbind_aux_out_mode(kel_obj* o);
    std::uint8_t get_quick_mode();
    bool set_quick_mode(std::uint8_t v, bool notify);
    int bind_quick_mode(kel_obj* o);
    int unbind_quick_mode(kel_obj* o);

    // Queues a factory request; the next task run executes every queued request in order.
    void set_factory_request(std::int32_t code);
    // The oldest pending request; 0 when none (-1 after init until the first run).
    std::int32_t get_factory_request();
    // The 1 s task (acquisition thread, "mtxMainThread" held).
    void factor_auto_cali();

private:
    friend class Singleton_template<kel_utility_control>;
    kel_utility_control() = default;
    DataCellIO<unsigned char>* cell(utility_option_model::Cell c);
    void run_request(std::int32_t code);

    utility_option_model* model_ = nullptr;
    std::mutex mtx_;  // leaf lock: the request queue
    std::deque<std::int32_t> requests_;
    bool initialised_ = false;
};
