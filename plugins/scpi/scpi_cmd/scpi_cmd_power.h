#pragma once
// The ":POWer" command group: the power analysis's switch, type, sources and the settings of
// each analysis, the APPLy, AUToset and inrush step entries, the result queries (items,
// statistics, histogram, harmonics, SOA counts, modulation trend) and the custom SOA mask.

// Registers the group (once; later calls do nothing).
void scpi_cmd_power_register();

