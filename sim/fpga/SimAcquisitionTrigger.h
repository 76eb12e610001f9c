#pragma once
// The acquisition engine's side of the trigger block: the engine produces the ADC codes in
// time order, block after block, and asks where the trigger first fires. The trigger
// stream (SimTriggerStream) keeps what an event spanning two blocks needs; this adds what
// the engine knows: which channels to evaluate, each channel's AC reference, the holdoff
// since the previous capture's trigger, and a stand-in for the types the block leaves to
// frame starts.
//
// The video, extremum and serial-bus types fire where a frame starts; the simulated board
// has no bus generators on the analog inputs yet, so their cheapest stand-in is each
// rising crossing of the source's level.
#include "SimTrigger.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace osc::sim {

class SimFpga;

struct SimTriggerHit {
    std::size_t index = 0;    // sample of the fed block at which it fired
    std::uint16_t fine = 100; // where the event lay between the sample before and it, hundredths
};

class SimAcquisitionTrigger {
public:
    explicit SimAcquisitionTrigger(const SimFpga& fpga);

    // Reads the trigger registers for the next capture and starts a new stretch;
    // ac_reference is each channel's code the AC trigger path measures from (the code of
    // the signal's mean as the channel delivers it).
    void configure(const std::array<std::uint16_t, 4>& ac_reference);
    // A new stretch of samples that does not continue the last one.
    void restart();
    // Analog channels whose samples the configured trigger looks at.
    std::uint8_t analog_mask() const { return mask_; }
    // Holdoff in ps, and the previous trigger on the board's time line: no trigger comes
    // sooner than the one after the other.
    double holdoff_ps() const;
    void set_last_trigger_ps(double ps) { last_ps_ = ps; }
    std::optional<double> last_trigger_ps() const { return last_ps_; }

    // Feeds n samples per channel (null: not fed), period_ps apart.
    bool feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double period_ps, SimTriggerHit* hit);

private:
    const SimFpga& fpga_;
    SimTriggerStream stream_;
    SimTriggerSettings settings_;
    std::array<std::uint16_t, 4> reference_{2048, 2048, 2048, 2048};
    std::uint8_t mask_ = 0;
    bool frames_ = false;
    std::optional<int> prev_;  // the source's last code, for the frame stand-in
    std::optional<double> last_ps_;
};

} // namespace osc::sim
