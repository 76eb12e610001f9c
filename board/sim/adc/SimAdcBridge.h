#pragma once
// The ADC behind the simulated FPGA's SPI bridge. A chip write is FPGA 20 := 0, 24 := value,
// 26 := 0x8000 | chip << 8 | reg, 20 := 1; a read sets 0x80 in reg and answers at 4978
// (chip id at 0x7D; every other register reads back its last write). Lane training: the tap
// registers 0x428..0x43E, a pulse on 0x458 after which 0x10B4 reads non-zero, and the
// read-backs 0x1080..0x1096 that give each lane its shift (0..7) while its tap lies in the
// lane's window and an invalid pattern outside it. Routing: chip register 0x31 with
// 0x3A/0x3B picks the inputs, FPGA register 50 the sample rate. Optional per-lane gain and
// offset errors of the eight core halves that the fine-gain (0x34..0x37, one per core, low
// byte first half), offset (0x60..0x67, one per core half) and full-scale (0x55) codes
// correct; which half delivers a sample follows the routing. Without errors the chip is ideal.
#include "board/sim/fpga/SimFpga.h"
#include "platform/fpga_registers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace osc::sim {

struct SimAdcLaneWindow {
    int lo;
    int hi;
    int shift;
};

struct SimAdcErrors {
    bool on = false;
    // Per core half (2 x core + half), which is the sample lane in single mode.
    std::array<double, 8> gain{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, 8> offset{};  // ADC codes
    double fullscale = 0;            // relative gain error of all lanes
};

struct SimAdcChipWrite {
    int chip;
    int reg;
    std::uint16_t value;
};

class SimAdcBridge {
public:
    static constexpr std::uint16_t kChipId = 0x0A51;
    static constexpr std::uint16_t kRegGo = fpga_reg::adc_send_en;
    static constexpr std::uint16_t kRegData = fpga_reg::adc_send_dataL;
    static constexpr std::uint16_t kRegCmd = fpga_reg::adc_send_dataH;
    static constexpr std::uint16_t kRegAnswer = fpga_reg::adc_bridge_answer;
    static constexpr std::uint16_t kRegLatch = fpga_reg::adc_lane_latch;
    static constexpr std::uint16_t kRegReady = fpga_reg::adc_lane_ready;
    static constexpr std::uint16_t kRegChannelMode = fpga_reg::channel_mode;
    // Gain change of one fine-gain code, level change of one offset code, and gain change
    // of one full-scale step away from 32.
    static constexpr double kGainPerCode = 1.5216 / 3000.0;
    static constexpr double kLevelPerOffsetCode = -0.7112;
    static constexpr double kFullScaleStep = 0.002;

    // Claims the bridge, lane and routing registers of the FPGA.
    explicit SimAdcBridge(SimFpga& fpga);

    void set_lane_window(int adc, int lane, SimAdcLaneWindow w);
    SimAdcLaneWindow lane_window(int adc, int lane) const;
    // Keeps 0x10B4 at 0, as a design whose read-backs never become valid.
    void hold_ready(bool hold);

    std::uint16_t chip_reg(int chip, int reg) const;
    std::vector<SimAdcChipWrite> chip_writes() const;
    void clear_chip_writes();
    // Whether chip_writes() are kept (on unless told); the running program keeps none.
    void set_logging(bool keep);
    int chip_resets(int chip) const;

    int lane_tap(int adc, int lane) const;
    int lane_shift(int adc, int lane) const;
    // Tap inside the window and the shift the lane reports.
    bool lane_aligned(int adc, int lane) const;
    // Whether lane training ever set the taps (before that the chip runs as delivered).
    bool lanes_set() const;
    // Data lanes of ADC 0 that feed a sample lane (index mod 8) are all aligned.
    bool sample_lane_ok(int sample_lane) const;

    // Channels the cores sample, in core order, from 0x31, 0x3A and 0x3B; empty when the
    // routing register holds no mode.
    std::vector<int> routed_channels() const;
    double sample_rate() const;

    void set_errors(const SimAdcErrors& e);
    // The core half (2 x core + half) that delivers a channel's sample lane (index mod 8):
    // in single mode lane l comes from core l / 2; in dual mode the first routed channel
    // takes cores 3 and 2 and the second cores 1 and 0, lanes 2, 3, 6, 7 from the first core
    // of the pair; in quad mode the p-th routed channel has core 3 - p alone.
    int core_half(int ch, int sample_lane) const;
    // Gain and level shift of a channel's sample lane after the chip's correction codes of
    // the core half delivering it; the errors belong to the core halves.
    double lane_gain(int ch, int sample_lane) const;
    double lane_offset(int ch, int sample_lane) const;

private:
    void transaction();
    std::uint16_t readback(int adc, int pair) const;

    SimFpga& fpga_;
    mutable std::recursive_mutex mtx_;
    std::array<std::array<std::uint16_t, 128>, 4> regs_{};
    std::array<int, 4> resets_{};
    std::vector<SimAdcChipWrite> log_;
    bool logging_ = true;
    std::array<std::array<SimAdcLaneWindow, 12>, 2> windows_{};
    std::array<std::array<int, 12>, 2> taps_{};
    std::array<std::array<int, 12>, 2> shifts_{};
    bool taps_written_ = false;
    bool ready_ = false;
    bool hold_ready_ = false;
    std::uint16_t last_go_ = 0;
    std::uint16_t last_latch_ = 0;
    SimAdcErrors errors_;
};

// The running program's ADC, behind sim_fpga(); the process entry creates it before the
// ADC control object aligns the lanes.
SimAdcBridge& sim_adc_bridge();

} // namespace osc::sim
