#pragma once
// The generator controller on the simulated generator: created once for the test program,
// every test starting from the cells' defaults and the start-up state.
#include "plugins/awg/awg_model.h"
#include "tests/support/awg_rig.h"
#include "plugins/awg/control/kel_awg_set_contr.h"

#include <cstddef>
#include <string>
#include <vector>

namespace awg_control_test {

kel_awg_set_contr& contr();
const awg_channel_cells& cells(int ch);
// Every generator cell at its default, the start-up state programmed, the generator's word
// log and the prompt queues empty.
void fresh();
// The texts of the prompts queued since the last call (tips and main queue).
std::vector<std::string> prompts();
std::string text_of(const char* key);
// The words the generator received after the first `from` ones (after a drain).
std::vector<awg_test::Word> words_since(std::size_t from);
inline std::size_t word_count() { return awg_test::words().size(); }

} // namespace awg_control_test
