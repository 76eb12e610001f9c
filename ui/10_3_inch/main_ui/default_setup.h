#pragma once
// The instrument's default setup: every setting back to its factory default and every
// controller and analysis brought to its initial state, in a fixed order. The Default key's
// window and the remote reset ("*RST") run this one routine. Steps owned by subsystems that
// have not joined yet stay empty and are skipped; the wiring of each subsystem fills its own.
#include <functional>
#include <string>

struct default_setup_steps {
    std::function<void()> reset_bottom_bar_scroll;   // panels of the bottom bar to their start
    std::function<void()> open_channel1;             // CH1 on
    std::function<void()> clear_meas_items;          // displayed measurement items released
    std::function<void()> update_counter_precision;  // counter readout precision again
    std::function<void()> reset_soa_mask;            // power analysis: the default SOA mask
    std::function<void()> forget_power_setup;        // power analysis: the noted user set-up dropped
    std::function<void()> place_cursors;             // cursors of the waveform windows re-placed
    std::function<void()> reset_fft_channels;        // FFT channels to their defaults
    std::function<void()> reset_pass_fail;           // pass/fail test reset
    std::function<void()> power_on_mode_always;      // power board: power-on mode 1
    std::function<void()> restore_tunnel_config;     // reverse tunnel client's default file
    std::function<void()> set_frp_update;            // network cell "frp_update" := 1
    std::function<void()> clear_marks;               // navigation marks cleared
    std::function<void()> clock_sync_mode_0;         // clock synchronisation mode 0
    std::function<void()> reset_timing_analysis;     // timing analysis and its analyzers
    std::function<void()> probe_ratio_10;            // x10 on every channel with a probe plugged
    std::function<void()> trigger_sources;           // trigger source rows 0..3 := CH1..CH4
    std::function<void()> decode_sources;            // decode sources 0..3 := CH1..CH4
    std::function<void()> hw_sync_all;               // every hardware block synchronised
    std::function<void()> remove_factory_app;        // the factory application list removed
    // Leaves factory mode; with end_process the program then ends in order (stores flushed).
    std::function<void(bool end_process)> close_factory_mode;
    std::function<bool()> factory_mode;              // whether factory mode is active
};
default_setup_steps& get_default_setup_steps();

// The folder whose regular files named "core.*" (crash dumps) a default setup removes.
inline constexpr const char* kCoreDumpDir = "/run/media/mmcblk0p7/oscillograph";

// Runs the default setup. factory: also remove the factory application list; leave_factory:
// leave factory mode, ending the process when end_process is set and factory mode was on.
void default_setup(bool factory, bool end_process, bool leave_factory);
// Removes the regular files named core.* directly in the folder at an instrument path (no
// shell, nothing below it, no directory); the number removed.
int remove_core_dumps(const std::string& instrument_dir);
