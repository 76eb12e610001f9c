#pragma once
// Puts the board's stand-in commands (sim/bin) into a test's runtime root, as the layout
// script does for a simulated run, and lets a test add stand-ins of its own.
#include "temp_root.h"

#include <string>
#include <string_view>

namespace osc::test {

// Copies every stand-in of sim/bin into <root>/sim-bin. False when none was found.
bool install_stand_ins(const TempRoot& root);

// Writes an executable shell script <root>/sim-bin/<name> whose body follows "#!/bin/sh".
void add_stand_in(const TempRoot& root, std::string_view name, std::string_view body);

} // namespace osc::test
