#include "plugins/jitter/HistAverage.h"

namespace osc::jitter {

std::vector<std::int32_t> HistAverage::Average(const std::vector<std::int32_t>& counts, bool restart,
                                               std::int32_t depth)
{
    if (depth <= 0) {
        accumulator_ = counts;
        filled_ = 1;
        slot_ = 1;
        return accumulator_;
    }
    const bool shapeChanged = accumulator_.size() != counts.size() || ring_.size() != static_cast<std::size_t>(depth)
                              || ring_.front().size() != counts.size();
    if (restart || depth != depth_ || shapeChanged) {
        accumulator_ = counts;
        filled_ = 1;
        slot_ = 1;
        ring_.assign(static_cast<std::size_t>(depth), std::vector<std::int32_t>(counts.size(), 0));
        ring_.front() = counts;
        depth_ = depth;
        return counts;
    }

    std::vector<std::int32_t> old = std::move(ring_[static_cast<std::size_t>(slot_)]);
    ring_[static_cast<std::size_t>(slot_)] = counts;
    if (filled_ < depth_) {
        ++filled_;
        for (std::size_t i = 0; i < counts.size(); ++i) accumulator_[i] += counts[i];
    } else {
        // Full window: the list fed depth calls ago leaves as the new one enters.
        for (std::size_t i = 0; i < counts.size(); ++i) accumulator_[i] += counts[i] - old[i];
    }
    slot_ = (slot_ + 1) % depth_;
    return accumulator_;
}

bool HistAverage::Stop(bool clear)
{
    if (stopped_) return true;
    if (clear) ring_.clear();
    stopped_ = true;
    return true;
}

} // namespace osc::jitter
