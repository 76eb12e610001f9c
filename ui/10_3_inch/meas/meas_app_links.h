#pragma once
// What the measurement windows reach of the parts of the program around them. The program's
// wiring (connect_meas_windows) fills the entries whose side exists; an empty entry means that
// side is absent: its button does nothing, there is no readout to switch off, the digital
// channels are off and there is no power analysis (no power tab).
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

class kel_obj;

struct meas_app_links {
    // Open or close the counter window, the voltmeter window (parent: the screen).
    std::function<void(kel_obj* parent)> toggle_counter_window;
    std::function<void(kel_obj* parent)> toggle_dvm_window;
    // Open the measurement add window unless it is open.
    std::function<void(kel_obj* parent)> open_meas_add;
    // Switch every counter readout, every voltmeter readout off (with notification).
    std::function<void()> counter_readouts_off;
    std::function<void()> dvm_readouts_off;
    // The digital channels are switched on.
    std::function<bool()> digital_channels_on;
    // The power analysis: switched on, its analysis type, and observing its on/off and type
    // cells (the observer gets their update events).
    std::function<bool()> power_analysis_on;
    std::function<int()> power_analysis_type;
    std::function<void(kel_obj* observer)> bind_power_analysis;
    // A new sweep of a running scan or roll acquisition (asked from the UI thread; the side that
    // fills it hands the work to the acquisition thread).
    std::function<void()> restart_scan;
    // The power-analysis settings window "POWER_ANALYSIS_SET" opened or closed.
    std::function<void()> toggle_power_analysis_set;
    // The rear AUX output's users write their stored settings back once at start-up, so that
    // their hardware programming and coupling take place: the utility settings' AUX mode and
    // the pass/fail test's AUX output.
    std::function<void()> reapply_utility_aux_out;
    std::function<void()> reapply_pass_fail_aux;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = meas_app_links;
        OSC_FILLS(toggle_counter_window);
        OSC_FILLS(toggle_dvm_window);
        OSC_FILLS(open_meas_add);
        OSC_FILLS(counter_readouts_off);
        OSC_FILLS(dvm_readouts_off);
        OSC_FILLS(digital_channels_on);
        OSC_FILLS(power_analysis_on);
        OSC_FILLS(power_analysis_type);
        OSC_FILLS(bind_power_analysis);
        OSC_FILLS(restart_scan);
        OSC_FILLS(toggle_power_analysis_set);
        OSC_FILLS(reapply_utility_aux_out);
        OSC_FILLS(reapply_pass_fail_aux);
    }
};
meas_app_links& get_meas_app_links();
