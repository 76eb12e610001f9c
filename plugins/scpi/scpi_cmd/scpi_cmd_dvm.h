#pragma once
// The ":DVM" command group: the digital voltmeter's readouts, limit test and auxiliary output.

// Registers the group (once; later calls do nothing).
void scpi_cmd_dvm_register();
