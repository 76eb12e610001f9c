#pragma once
// The ":TIMebase" command group: main and zoom timebase scale and offset, XY mode and its
// sources, roll, horizontal reference, vernier, the area zoom and the trigger holdoff.

// Registers the group (once; later calls do nothing).
void scpi_cmd_timebase_register();
