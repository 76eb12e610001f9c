#pragma once
// The scan FIFOs of the simulated FPGA: at slow timebases the FPGA streams samples
// continuously instead of filling triggered records.
//
// While the scan flag (104) is 1 (roll) or 2 (scan) every channel is sampled at the ADC
// rate divided by the FIFO decimation: the step of the flow code (68) times the gap
// (70 low, 72 high). Points wait in one FIFO per channel (analog channels 0..3, and the
// three 16-bit words of the digital channels); 4906 reports how many wait (16 bits,
// saturating) and 4968 reads non-zero in scan mode while a block of 16 or more waits.
// A rising edge of 1388 latches the count in 1392/1394 and takes that many points (at most
// what waits) of every channel; streams 1..4 (analog) and 13..15 (digital) then deliver them
// as 16-bit little-endian words, filler 0 past the end. The per-read pulse (1018) and byte
// count (1020/1022) are accepted as the FPGA does. A system reset (2 non-zero, then 0)
// empties the FIFOs and starts the sweep again at time 0.
//
// Sampling follows the instrument's monotonic clock (tests step it with a fake clock):
// every tick of the FPGA adds the points due since the last one.
#include "board/sim/fpga/SimFpga.h"
#include "platform/fpga_registers.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace osc::sim {

class SimScanFifo {
  public:
    static constexpr std::uint16_t kRegSysRst = fpga_reg::sys_rst;
    static constexpr std::uint16_t kRegFlow = fpga_reg::nor_data_flow;
    static constexpr std::uint16_t kRegGapLow = fpga_reg::nor_gapL;
    static constexpr std::uint16_t kRegGapHigh = fpga_reg::nor_gapH;
    static constexpr std::uint16_t kRegScanFlag = fpga_reg::scan_flag;
    static constexpr std::uint16_t kRegTakeLatch = fpga_reg::scan_read_cnt_en;
    static constexpr std::uint16_t kRegTakeLow = fpga_reg::scan_read_cnt_l;
    static constexpr std::uint16_t kRegTakeHigh = fpga_reg::scan_read_cnt_h;
    static constexpr std::uint16_t kRegRemain = fpga_reg::scan_remain_len;
    static constexpr std::uint16_t kRegReady = fpga_reg::scan_ready;
    static constexpr std::uint8_t kFirstAnalogStream = 1;
    static constexpr std::uint8_t kFirstDigitalStream = 13;
    static constexpr int kAnalog = 4;
    static constexpr int kDigitalWords = 3;
    static constexpr int kChannels = kAnalog + kDigitalWords;
    static constexpr std::size_t kCapacity = 0x10000; // points kept per channel; older ones drop
    static constexpr std::uint16_t kReadyBlock = 16;

    // Fills n values of channel c (0..3 analog codes, 4..6 digital words) for the sample
    // times t0, t0 + dt, ... in seconds from the start of the sweep.
    using SampleSource = std::function<void(int c, double t0, double dt, std::uint16_t* out, std::size_t n)>;

    // Claims the scan registers (with claim_reset, also the system reset 2; a module that
    // claims 2 itself forwards its writes to on_system_reset) and serves the streams.
    explicit SimScanFifo(SimFpga& fpga, bool claim_reset = true);
    SimScanFifo(const SimScanFifo&) = delete;
    SimScanFifo& operator=(const SimScanFifo&) = delete;

    // ADC samples per second before the FIFO decimation (default 1 GSa/s).
    void set_adc_rate(double samples_per_s);
    // Without a source analog channels sit at mid-scale (2048) and digital words at 0.
    void set_source(SampleSource src);
    void on_system_reset(std::uint16_t value);
    // Adds the points due up to now; the FPGA's tick calls it.
    void tick();

    // Points per second into the FIFOs for the current registers.
    double fifo_rate() const;
    std::size_t waiting() const;
    // Points taken by the last latch, and all points sampled in the current sweep.
    std::size_t taken() const;
    std::uint64_t sampled() const;

  private:
    bool sampling_locked() const;
    void latch_take();
    std::size_t fill_stream(int c, std::uint8_t* dst, std::size_t n);
    void restart_locked(std::int64_t now);

    SimFpga& fpga_;
    mutable std::mutex mtx_;
    SampleSource source_;
    double adc_rate_ = 1e9;
    std::deque<std::uint16_t> fifo_[kChannels];
    std::vector<std::uint16_t> out_[kChannels];
    std::size_t cursor_[kChannels] = {};
    std::size_t taken_ = 0;
    bool in_reset_ = false;
    bool running_ = false;
    bool take_level_ = false;
    double rate_ = 0;
    std::int64_t origin_ns_ = 0;   // when the current rate segment began
    double origin_t_ = 0;          // sweep time of that moment
    std::uint64_t seg_points_ = 0; // points sampled in the current segment
    std::uint64_t sweep_points_ = 0;
};

// The scan FIFOs of the running program's simulated FPGA (sim_fpga()), made on first use;
// the acquisition engine gives them its signals and ADC rate.
SimScanFifo& sim_scan_fifo();

} // namespace osc::sim
