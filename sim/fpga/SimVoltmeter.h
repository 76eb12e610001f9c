#pragma once
// The FPGA's digital voltmeter on the simulated board: register 356 selects the channel,
// a pulse of 358 (1 then 0) restarts the accumulation; the program then reads a 32-bit
// sample count (5146 low, 5148 high), a 64-bit sample sum (5150..5156, lowest word first)
// and a 64-bit sum of squares (5138..5144).
//
// What it measures is the channel's level in ADC codes with no input: the code the front
// end delivers for 0 V (mid scale when no code model is given or the channel was never set
// up), plus the offset drift of the input stage. The drift is a shift of the offset in mV
// per kelvin of board temperature above the temperature of the automatic calibration, as
// "sim/board.json" gives it:
//   {"temperature": {"board": 45.0, "calibration": 33.0, "drift_mv_per_k": [0.02, ...]}}
// A channel with a sample count of 0 models a voltmeter that delivered nothing.
#include "SimAdcCodeModel.h"
#include "SimFpga.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace osc::sim {

struct SimBoardTemperature {
    double board_c = 25.0;
    double calibration_c = 25.0;
    std::array<double, 4> drift_mv_per_k{0.0215, 0.0215, 0.0215, 0.0215};
};

class SimVoltmeter {
public:
    static constexpr std::uint16_t kRegChannel = 356;
    static constexpr std::uint16_t kRegRestart = 358;
    static constexpr std::uint16_t kRegSquareSum = 5138;
    static constexpr std::uint16_t kRegCountLow = 5146;
    static constexpr std::uint16_t kRegCountHigh = 5148;
    static constexpr std::uint16_t kRegSum = 5150;
    static constexpr std::uint32_t kDefaultSamples = 4096;

    // Claims the voltmeter registers of fpga. Without a code model every channel rests at
    // mid scale (2048) and its volts per division come from set_volts_per_div.
    explicit SimVoltmeter(SimFpga& fpga, const SimAdcCodeModel* model = nullptr);

    // Reads the "temperature" section of the board file below the runtime root; a missing
    // file or section keeps what is set. False when the section is malformed.
    bool load_board_file();
    static bool parse_temperature(const std::string& json, SimBoardTemperature* out);

    void set_temperature(const SimBoardTemperature& t);
    SimBoardTemperature temperature() const;
    // Volts per division used when the code model cannot tell (no model, channel not set).
    void set_volts_per_div(int ch, double v);
    // Samples one accumulation delivers for the channel (0: none).
    void set_samples(int ch, std::uint32_t n);

    // The level the voltmeter reports for a channel, in ADC codes.
    double level_code(int ch) const;
    int selected() const;

private:
    std::uint16_t read_reg(std::uint16_t addr);
    void write_reg(std::uint16_t addr, std::uint16_t value);

    SimFpga& fpga_;
    const SimAdcCodeModel* model_;
    mutable std::mutex mtx_;
    SimBoardTemperature temp_;
    std::array<double, 4> vdiv_{0.001, 0.001, 0.001, 0.001};
    std::array<std::uint32_t, 4> samples_{kDefaultSamples, kDefaultSamples, kDefaultSamples, kDefaultSamples};
    int channel_ = 0;
    bool armed_ = false;    // a restart pulse was seen since the start
    bool restart_high_ = false;
};

// A switch in the simulated FPGA's self-test echo: while on, the echo register (916) returns
// the written value (148) with its low bit flipped, as a broken register path would.
class SimReadbackFault {
public:
    explicit SimReadbackFault(SimFpga& fpga);
    void set_corrupt(bool on);
    bool corrupt() const { return corrupt_.load(); }

private:
    SimFpga& fpga_;
    std::atomic<bool> corrupt_{false};
};

} // namespace osc::sim
