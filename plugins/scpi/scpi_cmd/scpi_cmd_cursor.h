#pragma once
// The ":CURSor:" command group: the manual cursors, their positions and readout tables.

// Registers the group (once; later calls do nothing).
void scpi_cmd_cursor_register();
