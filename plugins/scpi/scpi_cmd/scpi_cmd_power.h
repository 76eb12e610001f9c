#pragma once
// The ":POWer" command group: the power analysis's switch, type, sources and the settings of
// each analysis, the APPLy, AUToset and inrush step entries, the result queries (items,
// statistics, histogram, harmonics, SOA counts, modulation trend) and the custom SOA mask.

// Registers the group (once; later calls do nothing).
void scpi_cmd_power_register();

// The host path a remote file name stands for: "Local:" followed by a path under the storage
// folder, or "Udisk:/" followed by a path on the first mounted USB disk. Empty for a name
// without either prefix at its start, with a ".." component, longer than 99 characters, with
// nothing after the prefix, or without a disk.
#include <string>
std::string scpi_remote_file_path(const char* name);
