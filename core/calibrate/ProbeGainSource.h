#pragma once
// Where the offset conversion takes a probe's calibrated gain from: the probe control knows
// whether a probe is attached and its serial number, the probe-calibration list holds the
// gains by serial number. Until those parts connect, every channel has no probe (gain 1).
#include "runtime_utils/hook_members.h"

#include <functional>
#include <string>

struct ProbeGainSource {
    std::function<bool(int ch)> probe_attached;
    std::function<std::string(int ch)> probe_serial;
    // The gain of the first list entry of the channel whose serial number equals `serial`;
    // false when the channel has no list or no entry matches.
    std::function<bool(int ch, const std::string& serial, double* gain)> find_gain;
    // True while the probe calibration procedure runs (its measurements use gain 1).
    std::function<bool()> probe_calibration_running;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = ProbeGainSource;
        OSC_FILLS(probe_attached);
        OSC_FILLS(probe_serial);
        OSC_FILLS(find_gain);
        OSC_FILLS(probe_calibration_running);
    }
};

void set_probe_gain_source(ProbeGainSource source);
// The source set last (the hook list describes it).
ProbeGainSource& probe_gain_source();
// 1.0 unless an attached probe's serial number is in the channel's list and no probe
// calibration runs.
double probe_gain_of(int ch);
