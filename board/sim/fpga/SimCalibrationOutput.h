#pragma once
// The instrument's calibration output as a test signal: a probe on a channel's input can
// hang on the output, whose level follows the output selection register (252, low byte:
// 6 gives 0 V, 5 gives 3 V). A probe that reads high or low is modelled by a gain error.
// Other selections give the channel back the board file's signal.
//
// The level is taken over from the register at apply(), which runs as one of the FPGA's
// ticks (and which tests call before completing an acquisition), never inside the register
// write: the engine's lock is not taken under the FPGA's.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimFpga.h"
#include "platform/fpga_registers.h"

#include <array>
#include <mutex>

namespace osc::sim {

class SimCalibrationOutput {
public:
    static constexpr std::uint16_t kRegSelect = fpga_reg::SquareSel;
    static constexpr int kSelZero = 6;
    static constexpr int kSelThree = 5;

    SimCalibrationOutput(SimFpga& fpga, SimAcquisition& acquisition);

    // Hangs the probe of channel ch on the output (gain 1.02: reads 2 % high); off unhooks it.
    // The channel's input sees the output divided by the probe's attenuation.
    void connect(int ch, bool on, double probe_gain = 1.0, double attenuation = 1.0);
    // Takes the selection from the register into the engine's signals.
    void apply();
    // The output's level for a selection, or false when it is not a calibration level.
    static bool level(int selection, double* volts);

private:
    SimFpga& fpga_;
    SimAcquisition& acq_;
    std::mutex mtx_;
    std::array<bool, 4> connected_{};
    std::array<double, 4> gain_{1, 1, 1, 1};
    std::array<double, 4> attenuation_{1, 1, 1, 1};
    std::array<SignalSpec, 4> own_{};
    int applied_ = -1;
};

} // namespace osc::sim
