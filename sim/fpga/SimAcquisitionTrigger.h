#pragma once
// The acquisition engine's side of the trigger block (SimTrigger): the engine produces the
// ADC codes in time order, block after block, and asks where the trigger first fires. The
// block itself looks at one block at a time; this keeps the tail of the previous block in
// front of the next, so an event spanning two blocks is seen whole, and remembers the
// previous trigger's time for the holdoff.
//
// Types the block does not evaluate on samples (video, extremum, the serial buses) fire
// where a frame starts; the simulated board has no bus generators on the analog inputs
// yet, so their cheapest stand-in is each rising crossing of the source's level.
#include "SimTrigger.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace osc::sim {

class SimFpga;

struct SimTriggerHit {
    std::size_t index = 0;   // sample of the fed block at which it fired
    std::uint16_t fine = 100; // where the event lay between the sample before and it, hundredths
};

class SimAcquisitionTrigger {
public:
    // Samples of the previous block kept in front of the next.
    static constexpr std::size_t kHistory = 256;

    explicit SimAcquisitionTrigger(const SimFpga& fpga);

    // Reads the trigger registers for the next capture and forgets the sample history;
    // zero_code is each channel's code for 0 V (the AC path measures from it).
    void configure(const std::array<std::uint16_t, 4>& zero_code);
    // A new stretch of samples that does not continue the last one.
    void restart();
    // Analog channels whose samples the configured trigger looks at.
    std::uint8_t analog_mask() const { return mask_; }
    // The time of the previous trigger on the board's time line, for the holdoff.
    void set_last_trigger(std::optional<double> ps) { last_ps_ = ps; }

    // Feeds n samples per channel (null: not fed), the first at first_ps, period_ps apart.
    bool feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double first_ps, double period_ps,
              SimTriggerHit* hit);

private:
    const SimFpga& fpga_;
    SimTrigger block_;
    SimTriggerSettings settings_;
    std::array<std::uint16_t, 4> zero_{2048, 2048, 2048, 2048};
    std::uint8_t mask_ = 0;
    bool frames_ = false;
    std::array<std::vector<std::uint16_t>, 4> history_;
    std::size_t kept_ = 0;
    std::optional<double> last_ps_;
};

} // namespace osc::sim
