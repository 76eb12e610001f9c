#include "SimAcquisitionTrigger.h"

#include "SimFpga.h"

#include <algorithm>
#include <cmath>

namespace osc::sim {
namespace {

// Types the trigger block evaluates on the samples of its source alone; the others that
// it evaluates on samples may look at every channel.
bool single_source_type(std::uint16_t type) {
    switch (static_cast<SimTriggerType>(type)) {
    case SimTriggerType::Edge:
    case SimTriggerType::Pulse:
    case SimTriggerType::Slope:
    case SimTriggerType::Runt:
    case SimTriggerType::Window:
    case SimTriggerType::Timeout:
    case SimTriggerType::NthEdge:
        return true;
    default:
        return false;
    }
}

bool sample_type(std::uint16_t type) {
    return type <= static_cast<std::uint16_t>(SimTriggerType::Pattern) && type != static_cast<std::uint16_t>(SimTriggerType::Video);
}

} // namespace

SimAcquisitionTrigger::SimAcquisitionTrigger(const SimFpga& fpga) : fpga_(fpga), block_(fpga) {}

void SimAcquisitionTrigger::configure(const std::array<std::uint16_t, 4>& zero_code) {
    settings_ = decode_trigger_settings(fpga_);
    zero_ = zero_code;
    frames_ = !sample_type(settings_.type_code);
    const bool analog_source = settings_.source < 4;
    if (frames_ || single_source_type(settings_.type_code))
        mask_ = analog_source ? static_cast<std::uint8_t>(1u << settings_.source) : 0;
    else
        mask_ = 0xF;
    restart();
}

void SimAcquisitionTrigger::restart() {
    for (auto& h : history_)
        h.clear();
    kept_ = 0;
}

bool SimAcquisitionTrigger::feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double first_ps,
                                 double period_ps, SimTriggerHit* hit) {
    if (n == 0 || mask_ == 0)
        return false;
    const std::size_t kept = kept_;
    const std::size_t total = kept + n;
    std::array<std::vector<std::uint16_t>, 4> block;
    SimTriggerInput in;
    for (std::size_t ch = 0; ch < 4; ++ch) {
        if (!codes[ch] || !(mask_ & (1u << ch)))
            continue;
        block[ch].reserve(total);
        block[ch].assign(history_[ch].begin(), history_[ch].end());
        block[ch].resize(kept, codes[ch][0]);
        block[ch].insert(block[ch].end(), codes[ch], codes[ch] + n);
        in.analog[ch] = block[ch].data();
    }
    for (std::size_t ch = 0; ch < 4; ++ch)
        in.zero_code[ch] = zero_[ch];
    in.count = total;
    in.sample_period_ps = period_ps;
    in.start = kept;
    const double block_first_ps = first_ps - static_cast<double>(kept) * period_ps;
    if (last_ps_ && period_ps > 0)
        in.last_trigger = static_cast<std::int64_t>(std::floor((*last_ps_ - block_first_ps) / period_ps));
    if (frames_ && settings_.source < 4 && in.analog[settings_.source]) {
        const std::uint16_t* c = in.analog[settings_.source];
        const std::uint16_t word = settings_.level0[settings_.source];
        const int level = settings_.ac_path() ? zero_[settings_.source] + static_cast<std::int16_t>(word) : word;
        for (std::size_t i = std::max<std::size_t>(1, kept); i < total; ++i)
            if (c[i - 1] < level && c[i] >= level)
                in.frame_starts.push_back(i);
    }

    const SimTriggerResult r = block_.find(in);

    // Keep the tail for the next block.
    kept_ = std::min(kHistory, total);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        history_[ch].clear();
        if (in.analog[ch])
            history_[ch].assign(block[ch].end() - static_cast<std::ptrdiff_t>(kept_), block[ch].end());
    }
    if (!r.found || r.index < kept)
        return false;
    hit->index = r.index - kept;
    hit->fine = r.fine;
    return true;
}

} // namespace osc::sim
