#pragma once
// The generator at start-up: its sending thread, its register link with the calibration,
// the calibration serial, and the providers of the generator calibration commands.
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

class kel_awg_config;

#include <functional>

// Runs once, after the product identity exists and before any SCPI transport runs.
// apply_channel reprograms a channel from its settings and output_switch switches a channel's
// output through its cell (both the generator controller's); without output_switch the
// command reaches only the relay, and nothing that shows the output hears of it.
void awg_start(std::function<void(int channel)> apply_channel = {},
               std::function<void(int channel, bool on)> output_switch = {});

// The calibration commands' operations on this configuration.
scpi_awg_services awg_scpi_services(kel_awg_config* cfg, std::function<void(int channel)> apply_channel = {},
                                    std::function<void(int channel, bool on)> output_switch = {});
