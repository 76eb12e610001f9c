#pragma once
// The Bode controller of the test program (one per process: its cells are registered once)
// over a private root, with its table emptied and its settings at their defaults.
#include "plugins/bode/bode_control.h"

#include <string>

namespace bode_test {

bode_control& bode();
// Every Bode cell at its default and the point table zero.
void fresh();
// The text of the newest prompt queued since the last call ("" when none).
std::string last_prompt();
std::string prompt_text(int id);
// A host path below the test root.
std::string host(const std::string& instrument_path);

} // namespace bode_test
