#pragma once
// The generator at start-up: its sending thread, its register link with the calibration,
// the calibration serial, and the providers of the generator calibration commands.
#include "scpi_special_services.h"

class kel_awg_config;

#include <functional>

// Runs once, after the product identity exists and before any SCPI transport runs.
// apply_channel reprograms a channel from its settings (the generator controller's).
void awg_start(std::function<void(int channel)> apply_channel = {});

// The calibration commands' operations on this configuration.
scpi_awg_services awg_scpi_services(kel_awg_config* cfg, std::function<void(int channel)> apply_channel = {});
