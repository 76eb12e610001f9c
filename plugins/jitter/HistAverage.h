#pragma once
// Running sum of the last `depth` count lists fed to it; a histogram feeds it on every
// rebuild.
#include <cstdint>
#include <vector>

namespace osc::jitter {

class HistAverage {
public:
    HistAverage() = default;
    virtual ~HistAverage() = default;
    HistAverage(const HistAverage&) = default;
    HistAverage& operator=(const HistAverage&) = default;
    HistAverage(HistAverage&&) = default;
    HistAverage& operator=(HistAverage&&) = default;

    // Adds counts to the window and returns the element-wise sum of the lists the window
    // holds. The window restarts with counts alone when asked to, when depth changes or
    // when the list length changes.
    std::vector<std::int32_t> Average(const std::vector<std::int32_t>& counts, bool restart, std::int32_t depth);
    // Marks the accumulator stopped; with clear the window's lists are dropped.
    virtual bool Stop(bool clear);

    const std::vector<std::int32_t>& Accumulator() const { return accumulator_; }
    std::int32_t Filled() const { return filled_; }
    std::int32_t Depth() const { return depth_; }
    std::int32_t Slot() const { return slot_; }
    bool Stopped() const { return stopped_; }
    std::size_t RingSize() const { return ring_.size(); }

private:
    std::vector<std::int32_t> accumulator_;
    std::vector<std::vector<std::int32_t>> ring_;
    std::int32_t filled_ = 0;
    std::int32_t depth_ = 0;
    std::int32_t slot_ = 0;
    bool stopped_ = false;
};

} // namespace osc::jitter
