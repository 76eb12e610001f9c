#pragma once
// The instrument's default setup: every setting back to its factory default and every
// controller and analysis brought to its initial state, in a fixed order. The Default key's
// window and the remote reset ("*RST") run this one routine. Its steps belong to the window
// families that answer them, one struct per family, each filled whole by one function in that
// family's folder; the routine runs them across the families in one order, which decides which
// settings win. Steps of a family that has not joined stay empty and are skipped.
#include <functional>
#include <string>

#include "runtime_utils/hook_members.h"

// The main screen's own steps, filled by main_ui_default_steps() (default_setup_wiring.cpp).
// Links rather than calls: the default setup tests watch the steps run in their order after the
// defaults are loaded, without the controllers the steps reach.
struct default_setup_main_steps {
    std::function<void()> reset_bottom_bar_scroll;   // panels of the bottom bar to their start
    std::function<void()> open_channel1;             // CH1 on
    std::function<void()> clear_meas_items;          // displayed measurement items released
    std::function<void()> update_counter_precision;  // counter readout precision again
    std::function<void()> place_cursors;             // cursors of the waveform windows re-placed
    std::function<void()> reset_fft_channels;        // FFT channels to their defaults
    std::function<void()> reset_pass_fail;           // pass/fail test reset
    std::function<void()> power_on_mode_always;      // power board: power-on mode 1
    std::function<void()> set_frp_update;            // network cell "frp_update" := 1
    std::function<void()> clear_marks;               // navigation marks cleared
    std::function<void()> clock_sync_mode_0;         // clock synchronisation mode 0
    std::function<void()> reset_timing_analysis;     // timing analysis and its analyzers
    std::function<void()> probe_ratio_10;            // x10 on every channel with a probe plugged
    std::function<void()> trigger_sources;           // trigger source rows 0..3 := CH1..CH4
    std::function<void()> decode_sources;            // decode sources 0..3 := CH1..CH4
    std::function<void()> run_acquisition;           // the acquisition runs again, memory cleared
    std::function<void()> hw_sync_all;               // every hardware block synchronised

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = default_setup_main_steps;
        OSC_FILLS(reset_bottom_bar_scroll);
        OSC_FILLS(open_channel1);
        OSC_FILLS(clear_meas_items);
        OSC_FILLS(update_counter_precision);
        OSC_FILLS(place_cursors);
        OSC_FILLS(reset_fft_channels);
        OSC_FILLS(reset_pass_fail);
        OSC_FILLS(power_on_mode_always);
        OSC_FILLS(set_frp_update);
        OSC_FILLS(clear_marks);
        OSC_FILLS(clock_sync_mode_0);
        OSC_FILLS(reset_timing_analysis);
        OSC_FILLS(probe_ratio_10);
        OSC_FILLS(trigger_sources);
        OSC_FILLS(decode_sources);
        OSC_FILLS(run_acquisition);
        OSC_FILLS(hw_sync_all);
    }
};
default_setup_main_steps& get_default_setup_main_steps();

// The power analysis's steps, filled by power_analysis_default_steps() (power_analysis_wiring.cpp).
struct default_setup_power_steps {
    std::function<void()> reset_soa_mask;      // the default SOA mask
    std::function<void()> forget_power_setup;  // the noted user set-up dropped

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = default_setup_power_steps;
        OSC_FILLS(reset_soa_mask);
        OSC_FILLS(forget_power_setup);
    }
};
default_setup_power_steps& get_default_setup_power_steps();

// The utility windows' step, filled by utility_default_steps() (utility_windows.cpp).
struct default_setup_utility_steps {
    std::function<void()> restore_tunnel_config;  // reverse tunnel client's default file

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = default_setup_utility_steps;
        OSC_FILLS(restore_tunnel_config);
    }
};
default_setup_utility_steps& get_default_setup_utility_steps();

// Factory mode's steps, filled by factory_default_steps() (factory_wiring.cpp).
struct default_setup_factory_steps {
    std::function<void()> remove_factory_app;  // the factory application list removed
    // Leaves factory mode; with end_process the program then ends in order (stores flushed).
    std::function<void(bool end_process)> close_factory_mode;
    std::function<bool()> factory_mode;  // whether factory mode is active

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = default_setup_factory_steps;
        OSC_FILLS(remove_factory_app);
        OSC_FILLS(close_factory_mode);
        OSC_FILLS(factory_mode);
    }
};
default_setup_factory_steps& get_default_setup_factory_steps();

// The folder whose regular files named "core.*" (crash dumps) a default setup removes.
inline constexpr const char* kCoreDumpDir = "/run/media/mmcblk0p7/oscillograph";

// Runs the default setup. factory: also remove the factory application list; leave_factory:
// leave factory mode, ending the process when end_process is set and factory mode was on.
void default_setup(bool factory, bool end_process, bool leave_factory);
// Removes the regular files named core.* directly in the folder at an instrument path (no
// shell, nothing below it, no directory); the number removed.
int remove_core_dumps(const std::string& instrument_dir);
