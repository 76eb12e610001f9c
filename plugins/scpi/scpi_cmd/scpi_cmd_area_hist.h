#pragma once
// The ":HISTogram:" command group: the area histogram's switch, type, source, area and
// statistics.

// Registers the group (once; later calls do nothing).
void scpi_cmd_area_hist_register();
