#pragma once
// The FPGA's digital voltmeter on the simulated board: register 356 selects the channel,
// a pulse of 358 (1 then 0) restarts the accumulation, and the accumulation period
// (1036/1038, reference periods of 156.25 MHz; 3,906,250 = 25 ms) keeps it running on its
// own once set; 360 holds the count and sums while the program reads them (1 hold, 0
// release). The program reads a 32-bit sample count (5146 low, 5148 high), a 64-bit sample
// sum (5150..5156, lowest word first) and a 64-bit sum of squares (5138..5144).
//
// With a code source (the program's: the acquisition engine's test signals through the
// front end, as the scan FIFOs sample them) one accumulation is the held channel's codes
// over one period: N samples spread evenly over it, S1 their sum, S2 the sum of their
// squares. Without one it is the channel's level in ADC codes with no input: the code the
// front end delivers for 0 V (mid scale when no code model is given or the channel was never
// set up). Either way the offset drift of the input stage is added: a shift of the offset
// in mV per kelvin of board temperature above the temperature of the automatic
// calibration, as "sim/board.json" gives it:
//   {"temperature": {"board": 45.0, "calibration": 33.0, "drift_mv_per_k": [0.02, ...]}}
// Without a "board" value the board temperature follows the board sensor, when one is given.
// A channel with a sample count of 0 models a voltmeter that delivered nothing.
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "platform/fpga_registers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace osc::sim {

struct SimBoardTemperature {
    double board_c = 25.0;
    double calibration_c = 25.0;
    std::array<double, 4> drift_mv_per_k{0.0215, 0.0215, 0.0215, 0.0215};
    // Which of the two temperatures the board file named.
    bool board_from_file = false;
    bool calibration_from_file = false;
};

class SimVoltmeter {
public:
    static constexpr std::uint16_t kRegChannel = fpga_reg::dvm_ch;
    static constexpr std::uint16_t kRegRestart = fpga_reg::dvm_restart;
    static constexpr std::uint16_t kRegHold = fpga_reg::dvm_latch;
    static constexpr std::uint16_t kRegPeriodLow = fpga_reg::dvm_over_time_cnt_l;
    static constexpr std::uint16_t kRegPeriodHigh = fpga_reg::dvm_over_time_cnt_h;
    static constexpr std::uint16_t kRegSquareSum = fpga_reg::dvm_v2_sum1;
    static constexpr std::uint16_t kRegCountLow = fpga_reg::dvm_cnt1;
    static constexpr std::uint16_t kRegCountHigh = fpga_reg::dvm_cnt2;
    static constexpr std::uint16_t kRegSum = fpga_reg::dvm_sum1;
    static constexpr std::uint32_t kDefaultSamples = 4096;
    static constexpr double kRefHz = 156250000.0;
    static constexpr double kDefaultPeriodS = 0.025;

    // Codes channel ch delivers at t0_s, t0_s + dt_s, ... (n of them).
    using CodeSource = std::function<void(int ch, double t0_s, double dt_s, std::uint16_t* out, std::size_t n)>;

    // Claims the voltmeter registers of fpga. Without a code model every channel rests at
    // mid scale (2048) and its volts per division come from set_volts_per_div.
    explicit SimVoltmeter(SimFpga& fpga, const SimAdcCodeModel* model = nullptr);

    // Reads the "temperature" section of the board file below the runtime root; a missing
    // file or section keeps what is set. False when the section is malformed.
    bool load_board_file();
    static bool parse_temperature(const std::string& json, SimBoardTemperature* out);

    void set_temperature(const SimBoardTemperature& t);
    // The temperatures the drift is reckoned with: a board temperature the board file does
    // not name follows the sensor (degrees) when one is given.
    SimBoardTemperature temperature() const;
    void set_board_sensor(std::function<double()> sensor);
    // Volts per division used when the code model cannot tell (no model, channel not set).
    void set_volts_per_div(int ch, double v);
    // Samples one accumulation delivers for the channel (0: none).
    void set_samples(int ch, std::uint32_t n);
    // Accumulate the source's codes instead of the no-input level (null: the level).
    void set_code_source(CodeSource src);

    struct Sums {
        std::uint32_t n = 0;
        std::uint64_t s1 = 0;
        std::uint64_t s2 = 0;
    };
    // One accumulation of the channel now, as the registers would give it.
    Sums accumulate(int ch) const;
    // The accumulation period in seconds (25 ms until 1036/1038 are written).
    double period_seconds() const;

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
    CodeSource source_;
    std::function<double()> board_sensor_;
    int channel_ = 0;
    bool armed_ = false;    // a restart pulse or a period setting was seen since the start
    bool restart_high_ = false;
    bool held_ = false;
    Sums snapshot_;         // what the registers read: frozen while held
};

// The running program's voltmeter on sim_fpga(), accumulating sim_acquisition()'s codes.
SimVoltmeter& sim_voltmeter();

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
