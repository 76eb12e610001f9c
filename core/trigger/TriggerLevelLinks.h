#pragma once
// What the trigger levels ask of other parts: the state of an analog channel, the prompt
// queue and the pass/fail test. Until a part connects, the answers are those of an absent
// part: channel models not created, no prompt shown, no test running.
#include <functional>

struct TriggerChannelState {
    bool exists = false;       // the channel models have been created
    bool on = true;
    bool inverted = false;
    int zero = 0;              // zero-line position, 500 units per division
    double volts_per_div = 1;  // including the probe factor
    double probe = 1;
};

struct TriggerLevelLinks {
    std::function<TriggerChannelState(int ch)> channel;
    std::function<void(int prompt_id)> prompt;
    std::function<bool()> pass_fail_running;
};
