#pragma once
// What the board's built-in generator drives at one moment: the open-circuit voltage of each
// output (0 G1, 1 G2) on the board's time line. A snapshot: it does not change while a
// capture samples it.
#include <cstdint>

namespace osc::sim {

class SimGeneratorOutput {
public:
    virtual ~SimGeneratorOutput() = default;
    virtual double volts(int output, std::int64_t t_ps) const = 0;
    virtual double mean_volts(int output) const = 0;
    // The output's repetition frequency in Hz (0 when off or unknown).
    virtual double frequency(int output) const { return 0.0 * output; }
};

} // namespace osc::sim
