#pragma once
// The acquisition engine's side of the trigger block: the engine produces the ADC codes in
// time order, block after block, and asks where the trigger first fires. The trigger
// stream (SimTriggerStream) keeps what an event spanning two blocks needs; this adds what
// the engine knows: which channels to evaluate, each channel's AC reference, the holdoff
// since the previous capture's trigger, and a stand-in for the types the block leaves to
// frame starts.
//
// The video, extremum and serial-bus types fire where a frame starts: at the frame starts of
// the bus generator that drives the trigger source that the protocol registers select
// (SimBusTrigger: an identifier, address, command or data condition of the CAN family, LIN,
// FlexRay, 1-Wire, I2C, I3C, SPI, MIL-STD-1553B, Manchester, SENT or ARINC 429 only on the
// frames (1553: the words; SENT slow channel: the serial messages; ARINC 429: the words,
// whose end condition fires at the word's end) that match, a UART data condition only on the
// matching characters, an I2S data condition only on the matching words), and on a source no
// generator drives at each rising crossing of the source's level (the cheapest stand-in; the
// video and extremum types always come to it). The digital inputs reach the trigger as one
// word per sample from the bus generators.
#include "board/sim/fpga/SimBusTrigger.h"
#include "board/sim/fpga/SimTrigger.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace osc::sim {

class SimFpga;
class SimBusSignals;

struct SimTriggerHit {
    std::size_t index = 0;    // sample of the fed block at which it fired
    std::uint16_t fine = 100; // where the event lay between the sample before and it, hundredths
};

// An edge trigger on one analog channel that nothing else holds back (no zones): a comparator
// the engine can follow from the wave it knows, without feeding the trigger every sample. The
// trigger block compares value = (code & 0xFFF) - offset with the level.
struct SimEdgeComparator {
    int channel = 0;
    std::int32_t offset = 0;  // the AC path's zero line, or 0
    std::int32_t level = 0;
    std::int32_t hysteresis = 0;  // >= 0
    std::uint8_t slope = 0;       // 0 rising, 2 either, else falling
    std::size_t history = 0;      // samples each fed block is searched together with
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
    // The bus generators and digital inputs of the capture (null: none); set before configure.
    void set_buses(const SimBusSignals* buses) { buses_ = buses; }
    // Analog channels whose samples the configured trigger looks at.
    std::uint8_t analog_mask() const { return mask_; }
    // Whether the configured trigger looks at anything at all (analog or digital inputs).
    bool searches() const { return mask_ != 0 || digital_; }
    // Holdoff in ps, and the previous trigger on the board's time line: no trigger comes
    // sooner than the one after the other.
    double holdoff_ps() const;
    void set_last_trigger_ps(double ps) { last_ps_ = ps; }
    void set_last_trigger(std::optional<double> ps) { last_ps_ = ps; }
    std::optional<double> last_trigger_ps() const { return last_ps_; }

    // Feeds n samples per channel (null: not fed), period_ps apart, the first at t0_ps on
    // the board's time line (where the digital inputs and frame starts are taken).
    bool feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double period_ps, SimTriggerHit* hit,
              std::int64_t t0_ps = 0);
    // The configured trigger as one comparator, when it is that simple (blocks fed period_ps
    // apart); none otherwise, the samples are then fed.
    std::optional<SimEdgeComparator> edge_comparator(double period_ps) const;

private:
    const SimFpga& fpga_;
    SimTriggerStream stream_;
    SimTriggerSettings settings_;
    std::array<std::uint16_t, 4> reference_{2048, 2048, 2048, 2048};
    std::uint8_t mask_ = 0;
    bool frames_ = false;
    bool digital_ = false;
    const SimBusSignals* buses_ = nullptr;
    std::vector<std::uint16_t> words_;
    std::optional<int> prev_;  // the source's last code, for the frame stand-in
    SimBusTriggerSettings bus_;
    std::vector<std::int64_t> events_;  // where the bus trigger fires within one pass
    std::optional<double> last_ps_;
};

} // namespace osc::sim
