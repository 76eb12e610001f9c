#pragma once
// What the measurement menu reaches of the windows and engines that join later: the counter and
// voltmeter windows, their readout switches and the measurement add window. Each side fills its
// entries when it exists; an empty entry means that side is absent: its button does nothing and
// there is no readout to switch off.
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
};
meas_app_links& get_meas_app_links();
