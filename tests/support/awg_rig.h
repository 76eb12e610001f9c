#pragma once
// The generator on a simulated board: the front end (the offset converters' second path)
// and the simulated generator on their nodes, the sending thread, and the one generator
// configuration, brought up once for the whole test program under its own runtime root.
#include "board/sim/awg/SimAwg.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "plugins/awg/awg_command_queue.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"
#include "patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace awg_test {

using Word = std::pair<std::uint16_t, std::uint16_t>;

struct Rig {
    osc::sim::SimFrontEnd fe;
    osc::sim::SimAwg awg;
    kel_awg_config* cfg = nullptr;
};

Rig& rig();

// Waits until the sender has handed every queued word to the simulated generator.
inline void drain() { ASSERT_TRUE(awg_command_queue::wait_sent(osc::test::ceiling(std::chrono::seconds(10)))); }

// The words the generator received since the last clear, after a drain.
inline std::vector<Word> words() {
    drain();
    std::vector<Word> out;
    for (std::uint32_t w : rig().awg.words())
        out.emplace_back(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(w >> 16));
    return out;
}

// Back to a generator that has received nothing and an output state with no range chosen.
inline void fresh() {
    // Bring the rig up before draining: creating the configuration queues its offset words.
    rig();
    drain();
    rig().awg.reset();
    rig().awg.clear_log();
    rig().cfg->reset_output_state();
}

inline std::size_t count_reg(const std::vector<Word>& w, std::uint16_t reg) {
    std::size_t n = 0;
    for (const Word& x : w)
        n += x.first == reg;
    return n;
}

} // namespace awg_test
