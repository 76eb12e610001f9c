#pragma once
// The generator at start-up: its sending thread, its register link with the calibration and
// the calibration serial; and the providers of the generator calibration commands.
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

// Runs once, after the product identity exists and before any SCPI transport runs.
void awg_start();

// The calibration commands' operations on the process's generator configuration, looked up at
// each call (nothing happens before awg_start made it). The generator controller gives the
// channel operations (awg_channel_scpi_services(), plugins/awg/control/kel_awg_set_contr.h).
scpi_awg_services awg_scpi_services();
