#pragma once
// Puts the board's stand-in commands (board/sim/bin) into a test's runtime root, as the layout
// script does for a simulated run, and lets a test add stand-ins of its own.
#include "tests/support/temp_root.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace osc::test {

// Copies every stand-in of board/sim/bin into <root>/sim-bin. False when none was found.
bool install_stand_ins(const TempRoot& root);

// Writes an executable shell script <root>/sim-bin/<name> whose body follows "#!/bin/sh".
void add_stand_in(const TempRoot& root, std::string_view name, std::string_view body);

// Writes a package file at an instrument path as the stand-in package manager takes it (an ar
// archive with control and data members; board/sim/packages/make_ipk.py); files are (instrument
// path, content) pairs of its data. False when it could not be built.
bool write_ipk(const TempRoot& root, std::string_view instrument_path, std::string_view name,
               std::string_view version,
               const std::vector<std::pair<std::string, std::string>>& files = {});

} // namespace osc::test
