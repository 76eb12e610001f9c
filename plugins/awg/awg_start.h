#pragma once
// The generator at start-up: its sending thread, its register link with the calibration,
// the calibration serial, and the providers of the generator calibration commands.
#include "scpi_special_services.h"

class kel_awg_config;

// Runs once, after the product identity exists and before any SCPI transport runs.
void awg_start();

// The calibration commands' operations on this configuration. apply_channel stays empty:
// reprogramming a channel from its settings is the generator controller's.
scpi_awg_services awg_scpi_services(kel_awg_config* cfg);
