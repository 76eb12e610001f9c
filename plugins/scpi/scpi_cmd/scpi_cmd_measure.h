#pragma once
// The ":MEASure" command group: measurement items, values on demand, the 39-value snapshot,
// statistics with their histogram block, thresholds and the measurement options.

// Registers the group (once; later calls do nothing).
void scpi_cmd_measure_register();
