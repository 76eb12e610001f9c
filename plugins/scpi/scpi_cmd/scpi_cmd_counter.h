#pragma once
// The ":COUNter" command group: the frequency counter's readouts, their settings and values.

// Registers the group (once; later calls do nothing).
void scpi_cmd_counter_register();
