#include "board/sim/fpga/SimTrigger.h"

#include <algorithm>
#include <cmath>

namespace osc::sim {

namespace {

// How far back the registers' time limits can reach, in samples.
std::size_t reach(const SimTriggerSettings& s, double period_ps) {
    const std::uint16_t t = s.type_code;
    if (!(period_ps > 0) || !(t == 1 || (t >= 3 && t <= 10)))
        return 0;
    const double unit = (t == 1 || t == 3) ? 1600.0 : 6400.0;
    const double ps = static_cast<double>(std::max(s.time_min, s.time_max)) * unit;
    const double samples = std::ceil(ps / period_ps);
    return samples > 1e15 ? SIZE_MAX : static_cast<std::size_t>(samples);
}

} // namespace

SimTriggerStream::SimTriggerStream(const SimFpga& fpga, std::size_t max_history)
    : trig_(fpga), max_history_(max_history) {}

void SimTriggerStream::restart() {
    for (auto& h : hist_)
        h.clear();
    present_ = 0;
    period_ps_ = 0.0;
    held_ = 0;
    fed_ = 0;
    last_.reset();
}

std::size_t SimTriggerStream::history(double period_ps) const {
    return std::min(max_history_, std::max(kMinHistory, reach(trig_.settings(), period_ps) + 2));
}

SimTriggerResult SimTriggerStream::feed(const SimTriggerInput& block) {
    auto all = feed_all(block, 1);
    return all.empty() ? SimTriggerResult{} : all.front();
}

std::vector<SimTriggerResult> SimTriggerStream::feed_all(const SimTriggerInput& block, std::size_t max_count) {
    const std::uint16_t* src[kLanes] = {block.analog[0], block.analog[1], block.analog[2], block.analog[3],
                                        block.ext, block.line, block.digital};
    unsigned present = 0;
    for (std::size_t k = 0; k < kLanes; ++k)
        if (src[k])
            present |= 1u << k;
    if (present != present_ || block.sample_period_ps != period_ps_) {
        for (auto& h : hist_)
            h.clear();
        held_ = 0;
        present_ = present;
        period_ps_ = block.sample_period_ps;
    }

    // The history followed by the block, one buffer per lane.
    std::vector<std::uint16_t> buf[kLanes];
    SimTriggerInput in = block;
    const std::uint16_t** dst[kLanes] = {&in.analog[0], &in.analog[1], &in.analog[2], &in.analog[3],
                                         &in.ext, &in.line, &in.digital};
    for (std::size_t k = 0; k < kLanes; ++k) {
        if (!src[k])
            continue;
        buf[k].reserve(held_ + block.count);
        buf[k].assign(hist_[k].begin(), hist_[k].end());
        buf[k].insert(buf[k].end(), src[k], src[k] + block.count);
        *dst[k] = buf[k].data();
    }
    const std::int64_t base = fed_ - static_cast<std::int64_t>(held_);  // stream index of buf[0]
    in.count = held_ + block.count;
    in.start = held_ + std::min(block.start, block.count);
    in.last_trigger.reset();
    if (last_)
        in.last_trigger = *last_ - base;
    for (auto& f : in.frame_starts)
        f += held_;

    std::vector<SimTriggerResult> out = trig_.find_all(in, max_count);
    for (auto& r : out)
        r.index -= held_;
    if (!out.empty())
        last_ = fed_ + static_cast<std::int64_t>(out.back().index);

    // Keep what the next block may need to look back on.
    const std::size_t keep = std::min(history(block.sample_period_ps), in.count);
    for (std::size_t k = 0; k < kLanes; ++k) {
        hist_[k].clear();
        if (src[k])
            hist_[k].assign(buf[k].end() - static_cast<std::ptrdiff_t>(keep), buf[k].end());
    }
    held_ = present ? keep : 0;
    fed_ += static_cast<std::int64_t>(block.count);
    return out;
}

} // namespace osc::sim
