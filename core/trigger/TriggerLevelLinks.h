#pragma once
// What the trigger control layer asks of other parts: the state of a channel, the timebase,
// the prompt queue and the features that may refuse or follow a trigger change
// (TriggerLevelLinks, filled by the trigger's own core links), the acquisition's run request
// (TriggerAcquireLinks, filled by the acquisition core) and the digital thresholds and display
// persistence (TriggerFeatureLinks, filled by the composition). An empty member is a part that
// does not exist: channel models not created, no prompt or tip shown, no test or recording
// running, not scanning, no acquisition to restart, no logic analyzer, no persistence to
// change, no counter, no hardware reads or writes.
#include "runtime_utils/hook_members.h"

#include <functional>

class XControl;
class YControl;

struct TriggerChannelState {
    bool exists = false;       // the channel models have been created
    bool on = true;
    bool inverted = false;
    int zero = 0;              // zero-line position, 500 units per division
    double volts_per_div = 1;  // including the probe factor (CH1..CH4)
    double probe = 1;          // 1 for every id but CH1..CH4
    double fine_ratio = 1;     // volts per division over the nominal volts of the scale index
    int unit = 3;              // unit code of the channel's unit (3: V)
};

struct TriggerTimebase {
    bool exists = false;
    double scale_ps = 0;  // time per division
    double time_ps = 0;   // trigger time position
};

struct TriggerLevelLinks {
    // Ids 0..15 of the channel-model table.
    std::function<TriggerChannelState(int ch)> channel;
    std::function<void(int prompt_id)> prompt;
    // A tip text (3 seconds, tip level, priority 5).
    std::function<void(const char* text)> tip;
    std::function<bool()> pass_fail_running;
    // Shows its own prompt when a recording runs.
    std::function<bool()> record_running;
    std::function<void()> update_acquire_status;
    std::function<bool()> scan_running;
    std::function<bool()> roll_enabled;
    std::function<void(int src)> counter_set_digital_source;
    std::function<void(int src)> counter_clear;
    // Average, minimum and maximum ADC codes of an analog channel; false without a reading.
    std::function<bool(int ch, int* average, int* min, int* max)> channel_levels;
    // One write of the forced-trigger register.
    std::function<void(int flag)> force_trigger;
    std::function<TriggerTimebase(int ch, bool zoom)> timebase;
    std::function<int()> current_channel;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = TriggerLevelLinks;
        OSC_FILLS(channel);
        OSC_FILLS(prompt);
        OSC_FILLS(tip);
        OSC_FILLS(pass_fail_running);
        OSC_FILLS(record_running);
        OSC_FILLS(update_acquire_status);
        OSC_FILLS(scan_running);
        OSC_FILLS(roll_enabled);
        OSC_FILLS(counter_set_digital_source);
        OSC_FILLS(counter_clear);
        OSC_FILLS(channel_levels);
        OSC_FILLS(force_trigger);
        OSC_FILLS(timebase);
        OSC_FILLS(current_channel);
    }
};

// The links every controller starts with: the prompt queue and the FPGA interface.
TriggerLevelLinks trigger_base_links();
// The base links and the rest of the core (vertical and timebase controllers, the links
// those keep for recording, the pass/fail test and scanning); a null controller means the
// process's one, looked up at each call. In the osc_core_trigger_links library, so that the
// trigger core itself does not pull in the vertical and timebase parts.
TriggerLevelLinks trigger_core_links(YControl* y = nullptr, XControl* x = nullptr);

// The acquisition's answer: a sweep change restarts it with its run request.
struct TriggerAcquireLinks {
    std::function<void(int request)> run;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = TriggerAcquireLinks;
        OSC_FILLS(run);
    }
};

// The digital channels' thresholds and the display persistence.
struct TriggerFeatureLinks {
    // Logic threshold of digital group 0 (D0..D7) or 1 (D8..D15) in mV; false without one.
    std::function<bool(int group, double* millivolts)> digital_threshold;
    std::function<void(int value)> set_afterglow;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = TriggerFeatureLinks;
        OSC_FILLS(digital_threshold);
        OSC_FILLS(set_afterglow);
    }
};
