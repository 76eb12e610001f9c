#pragma once
// What the acquisition engine asks of the trigger: fed the ADC codes of the four channels
// in time order, where does it first fire? The engine runs the search over a stretch of
// samples after the pre-trigger part of the record has filled; the trigger keeps its
// state (last sample, hysteresis, holdoff) from one block to the next until it is
// restarted for a new capture.
//
// This is the engine's own stand-in: it fires at the first rising crossing of the level
// of the source channel (48), level register 52 + 2 x channel as an ADC code, or relative
// to the centre code when the AC route (46) is on.
#include <array>
#include <cstddef>
#include <cstdint>

namespace osc::sim {

class SimFpga;

struct SimTriggerHit {
    std::size_t index = 0;  // sample of the block at which it fired
    double fraction = 1.0;  // where the crossing lay between the sample before (0) and it (1)
};

class SimAcquisitionTrigger {
public:
    // Reads the trigger registers for the next capture and restarts the search.
    void configure(const SimFpga& fpga);
    void restart();
    // Analog source channel 0..3, or -1 when the source is none of them.
    int source() const { return source_; }
    // `period_ps` is the time between two fed samples (the engine may feed a thinned
    // stream over long stretches). Null entries are channels without samples.
    bool feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double period_ps, SimTriggerHit* hit);

private:
    int source_ = -1;
    int level_ = 2048;
    bool have_prev_ = false;
    int prev_ = 0;
};

} // namespace osc::sim
