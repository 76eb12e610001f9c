#pragma once
// A thread-safe sliding window over the latest values of one measurement with its
// maximum, minimum, mean and sample standard deviation. Adding, resetting, copying and
// closing hold the series' lock; the getters read figures that are stored atomically, so
// a reader never sees a torn value while another thread adds one.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace osc::jitter {

class StatisticSeries {
public:
    static constexpr std::int32_t kDefaultCapacity = 32;

    explicit StatisticSeries(std::int32_t capacity = kDefaultCapacity);
    ~StatisticSeries();
    StatisticSeries(const StatisticSeries&) = delete;
    StatisticSeries& operator=(const StatisticSeries&) = delete;

    void Add(float value);
    void Reset();
    std::vector<float> Snapshot() const;
    // Marks the series closed, discarding its values when asked; a closed series ignores
    // further closing.
    void Close(bool discard);
    void Close() { Close(true); }

    float Maximum() const { return PositiveZero(maximum_.load()); }
    float Minimum() const { return PositiveZero(minimum_.load()); }
    float Mean() const { return PositiveZero(mean_.load()); }
    float StdDev() const { return stdDev_.load(); }
    std::int32_t Count() const { return count_.load(); }
    float LastValue() const { return lastValue_.load(); }
    std::int32_t Capacity() const { return capacity_; }
    bool Closed() const { return closed_.load(); }

private:
    static float PositiveZero(float v) { return v == 0.0f ? 0.0f : v; }

    mutable std::mutex lock_;
    std::deque<float> values_;
    std::int32_t capacity_;
    std::atomic<bool> closed_{false};
    std::atomic<float> maximum_{0.0f};
    std::atomic<float> minimum_{0.0f};
    std::atomic<float> mean_{0.0f};
    std::atomic<float> stdDev_{0.0f};
    std::atomic<std::int32_t> count_{0};
    std::atomic<float> lastValue_{0.0f};
};

} // namespace osc::jitter
