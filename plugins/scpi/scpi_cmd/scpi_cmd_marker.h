#pragma once
// The ":MARKer" command group: the navigation marks.
#include <string>
#include <vector>

// Registers the group (once; later calls do nothing).
void scpi_cmd_marker_register();
// The marker data block's payload (title and rows, without the "#9" header) for mark times in
// picoseconds, ascending: "MARKER,\nIndex,Time,\n" and one "n,time in seconds,\n" per mark.
std::string scpi_marker_payload(const std::vector<double>& times_ps);
