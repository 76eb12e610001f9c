#include "SimAcquisitionTrigger.h"

#include "SimFpga.h"

namespace osc::sim {
namespace {
constexpr std::uint16_t kRegSource = 48;
constexpr std::uint16_t kRegLevel0 = 52;
constexpr std::uint16_t kRegCoupling = 46;
constexpr int kCentreCode = 2048;
} // namespace

void SimAcquisitionTrigger::configure(const SimFpga& fpga) {
    const int src = fpga.peek(kRegSource);
    source_ = src >= 0 && src <= 3 ? src : -1;
    if (source_ >= 0) {
        const auto level = static_cast<std::int16_t>(fpga.peek(static_cast<std::uint16_t>(kRegLevel0 + 2 * source_)));
        // On the AC route the level is a position over the channel's zero line.
        level_ = fpga.peek(kRegCoupling) != 0 ? kCentreCode + level : level;
    }
    restart();
}

void SimAcquisitionTrigger::restart() { have_prev_ = false; }

bool SimAcquisitionTrigger::feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double,
                                 SimTriggerHit* hit) {
    if (source_ < 0 || !codes[static_cast<std::size_t>(source_)])
        return false;
    const std::uint16_t* c = codes[static_cast<std::size_t>(source_)];
    for (std::size_t i = 0; i < n; ++i) {
        const int v = c[i];
        if (have_prev_ && prev_ < level_ && v >= level_) {
            hit->index = i;
            hit->fraction = static_cast<double>(level_ - prev_) / static_cast<double>(v - prev_);
            prev_ = v;
            return true;
        }
        prev_ = v;
        have_prev_ = true;
    }
    return false;
}

} // namespace osc::sim
