#pragma once
// The FPGA's pass/fail block: reset (0x590), configuration (0x594..0x5AC), the mask write
// port (0x5B0 lower, 0x5B2 upper, framed by 0x5A6) and the result registers (0x13A2..0x13B0).
// Each simulated acquisition of the selected channel is compared point by point with the
// mask in compare codes ((code - 2048) * 0.8 + 2048): a point whose maximum lies above its
// upper word or whose minimum lies below its lower word fails the acquisition. It counts
// passes, fails and ticks, latches the stop condition and records the AUX pulses.
#include <cstdint>
#include <mutex>
#include <vector>

namespace osc::sim {
class SimFpga;
}

struct SimAuxPulse {
    bool on_pass;                // the event that pulsed
    std::uint32_t width_counts;  // 6.4 ns counts
    bool negative;
};

class SimPassFail {
public:
    // Ticks (3.2 ns) counted per compared acquisition.
    static constexpr std::uint32_t kTicksPerAcquisition = 1000;

    void write(std::uint16_t addr, std::uint16_t value);
    std::uint16_t read(std::uint16_t addr);
    // Claims the block's registers on the simulated FPGA.
    void attach(osc::sim::SimFpga& fpga);

    // One acquisition of channel `ch` (0..3): per point the minimum and maximum display code.
    // Returns 1 pass, 0 fail, -1 not compared (block off, compare off, other channel, stopped).
    int compare(int ch, const float* minima, const float* maxima, int points);

    std::vector<std::uint16_t> mask_upper() const;
    std::vector<std::uint16_t> mask_lower() const;
    std::vector<SimAuxPulse> aux_pulses() const;
    std::uint32_t pass_count() const;
    std::uint32_t fail_count() const;
    bool stopped() const;
    bool enabled() const;
    bool comparing() const;
    int source() const;

private:
    void reset_locked();

    mutable std::mutex mtx_;
    bool in_reset_ = false;
    std::uint16_t stop_config_ = 0, threshold_ = 0, polarity_ = 0, width_lo_ = 0, width_hi_ = 0;
    std::uint16_t output_condition_ = 0, source_ = 0, compare_ = 0, mask_write_ = 0, enable_ = 0;
    std::uint16_t length_ = 0, start_ = 0;
    std::vector<std::uint16_t> upper_, lower_;
    std::uint16_t pending_upper_ = 0;
    std::uint32_t pass_ = 0, fail_ = 0, ticks_ = 0;
    bool stopped_ = false;
    std::vector<SimAuxPulse> pulses_;
};

namespace osc::sim {
// The pass/fail block of the running program's simulated FPGA (sim_fpga()), made and
// attached on first use.
SimPassFail& sim_pass_fail();
} // namespace osc::sim
