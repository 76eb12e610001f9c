#pragma once
// What the front end (the ADC controller and the channel set) asks of the acquisition core:
// the acquisition's state, from which the ADC chooses its channel mode, the register that tells
// the FPGA that mode, and the steps of the channel set's start-up set-up in the channel models
// and the hardware command pass. The vertical system fills them whole when it is created
// (vertical_front_end_links(), core/vertical/YSystem.h); tests give their own.
// An empty entry answers what is true while the core is missing: the acquisition is stopped
// with no channel holding data and the digital channels off, and a step with nobody to take it
// is skipped.
#include "runtime_utils/hook_members.h"

#include <functional>

struct FrontEndLinks {
    // The acquisition's run state: 0 stopped.
    std::function<int()> acq_status;
    std::function<bool()> digital_channels_on;
    // Whether the analog channel's record holds data.
    std::function<bool(int ch)> data_valid;
    // The channel mode the FPGA takes the ADC's samples in: 0 single, 1 dual, 2 quad.
    std::function<void(int mode)> write_channel_mode;
    // The start-up set-up: a channel on or off, then the model's own steps for it.
    std::function<void(int ch, bool on)> set_channel_active;
    std::function<void(int ch, bool on)> model_init;
    // The hardware command pass: queue the analog channels' vertical settings, queue every
    // setting, and run one pass over what is queued (`run`: the run state for the acquisition
    // enable at the end of the pass).
    std::function<void()> push_channel_settings;
    std::function<void()> push_all_settings;
    std::function<void(bool run)> execute;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FrontEndLinks;
        OSC_FILLS(acq_status);
        OSC_FILLS(digital_channels_on);
        OSC_FILLS(data_valid);
        OSC_FILLS(write_channel_mode);
        OSC_FILLS(set_channel_active);
        OSC_FILLS(model_init);
        OSC_FILLS(push_channel_settings);
        OSC_FILLS(push_all_settings);
        OSC_FILLS(execute);
    }
};

// The process's links.
FrontEndLinks& front_end_links();
