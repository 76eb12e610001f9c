#pragma once
// How the simulated acquisition engine lays out one record: read from the registers the
// timebase synchronisation writes. DDR depth (160 low, 784 high) carries 128 samples of
// margin; the pre-trigger depth (190, 192, 300) and the trigger delay (194, 196, 302) are
// 48-bit two's complement values; the pre-depth (188) is 16 bits.
#include <cstdint>

namespace osc::sim {

class SimFpga;

struct SimRecordLayout {
    static constexpr std::uint32_t kDepthMargin = 128;
    static constexpr double kDelayCountPs = 6400.0;

    std::uint32_t depth = 0;         // samples in the record
    std::int64_t pre_trigger = 0;    // pre-trigger depth as written
    std::int64_t delay_count = 0;    // trigger delay in 6.4 ns counts (0 or negative)
    std::uint16_t pre_depth = 0;

    // Index in the record of the trigger point. With no delay the pre-trigger depth counts
    // clock words of `samples_per_word` samples (the sample rate over 156.25 MSa/s); with a
    // delay the record starts after the trigger and the (negative) pre-trigger depth is
    // already in samples.
    std::int64_t trigger_index(std::int64_t samples_per_word) const;
    // Time in ps from the trigger to the first sample of a delayed record (0 without delay).
    double delay_ps() const { return -static_cast<double>(delay_count) * kDelayCountPs; }
};

SimRecordLayout decode_record_layout(const SimFpga& fpga);

} // namespace osc::sim
