#pragma once
// The ":MATH#" command group: the four math channels (MATH1..MATH4, channel ids 4..7): display,
// scale, offset, mode, operation and sources, the active and independent-window selection, the
// advanced expression with its unit and range, labels and the filter.

// Registers the group (once; later calls do nothing).
void scpi_cmd_math_register();
