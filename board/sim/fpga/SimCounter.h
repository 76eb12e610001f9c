#pragma once
// The FPGA's reciprocal frequency counters and totalizers on the simulated board.
//
// Six counters (bit 0..3 CH1..CH4, bit 4 the digital counter, bit 5 the external counter),
// each a pair of 32-bit registers, low word first: N, the signal periods counted, and R, the
// reference periods (156.25 MHz) those N periods took. A gate of G seconds (register 254 in
// units of 65,536 reference periods) counts the periods that start within it, so
//   N = ceil(f x G),  R = round(N / f x 156,250,000)
// for a signal of frequency f: 1 kHz over the 200 ms gate (code 476) gives N 200 and
// R 31,250,000. A channel whose board signal has no edges (dc, noise, no amplitude) reads
// N 0 and R of the whole gate. Registers: CH1..CH4 at 4874 + 8 x ch / 4878 + 8 x ch, the
// digital counter 4922 / 4926 (line from register 554), the external one 4960 / 4964. The
// digital and external inputs carry no signal on this board: they read N 0.
//
// Totalizers: a 48-bit count of rising edges per counter, three 16-bit registers low word
// first (CH1 5376, CH2 5382, CH3 5388, CH4 5634, digital 5640, external 5646). A counter
// counts while its bit is set in the enable mask (1278), at its signal's frequency on the
// board's monotonic clock; writing its bit to 1276 clears it. Totals wrap at 2^48.
// The reset mask (122) restarts the gate of the counters named; the model reads the last
// completed gate, which a restart does not change.
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimFpga.h"
#include "platform/fpga_registers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace osc::sim {

class SimCounter {
public:
    static constexpr double kRefHz = 156250000.0;
    static constexpr std::uint16_t kRegGate = fpga_reg::cymometer_fre_gate;
    static constexpr std::uint16_t kRegReset = fpga_reg::cymometer_rst;
    static constexpr std::uint16_t kRegDigitalSource = fpga_reg::counter_digital_source;
    static constexpr std::uint16_t kRegTotalClear = fpga_reg::add_clear;
    static constexpr std::uint16_t kRegTotalEnable = fpga_reg::add_enable;
    // CH1 N; + 8 per channel, R at + 4.
    static constexpr std::uint16_t kRegChannelPairs = fpga_reg::cymometer1_n_l;
    static constexpr std::uint16_t kRegDigitalPair = fpga_reg::cymometerLA_n_l;
    static constexpr std::uint16_t kRegExternalPair = fpga_reg::cymometerExt_n_l;
    static constexpr std::uint16_t kRegTotals[6] = {5376, 5382, 5388, 5634, 5640, 5646};
    static constexpr std::uint64_t kTotalMask = (std::uint64_t{1} << 48) - 1;

    // The board's signals, asked at every reading (the program's: its acquisition engine's).
    using SignalSource = std::function<SimBoardSignals()>;

    explicit SimCounter(SimFpga& fpga);

    void set_signals(const SimBoardSignals& s);
    void set_signal_source(SignalSource src);

    // Gate length in seconds from register 254.
    double gate_seconds() const;
    // N and R of a counter (0..5) as the registers give them.
    std::uint32_t periods(int counter) const;
    std::uint32_t reference(int counter) const;
    // The total of a counter (0..5) now.
    std::uint64_t total(int counter);
    // Edge frequency of analog channel ch (0 when its signal has no edges).
    double edge_frequency(int ch) const;

private:
    std::uint16_t read_reg(std::uint16_t addr);
    void write_reg(std::uint16_t addr, std::uint16_t value);
    double counter_frequency(int counter) const;
    // Brings every enabled total up to now.
    void advance_totals_locked(std::int64_t now_ns);

    SimFpga& fpga_;
    mutable std::mutex mtx_;
    SimBoardSignals signals_;
    SignalSource source_;
    std::array<double, 6> totals_{};  // edges counted (fractional part carried)
    std::uint16_t enable_ = 0;
    std::int64_t last_ns_ = 0;
};

// The running program's counter on sim_fpga(), following sim_acquisition()'s signals.
SimCounter& sim_counter();

} // namespace osc::sim
