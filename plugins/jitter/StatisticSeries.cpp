#include "plugins/jitter/StatisticSeries.h"

#include <cmath>

namespace osc::jitter {

StatisticSeries::StatisticSeries(std::int32_t capacity)
    // A window must hold at least the value just added.
    : capacity_(capacity < 1 ? 1 : capacity)
{
}

StatisticSeries::~StatisticSeries() { Close(true); }

void StatisticSeries::Add(float v)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (static_cast<std::int32_t>(values_.size()) >= capacity_ && !values_.empty())
        values_.pop_front();
    values_.push_back(v);
    // The count is the window's own size: a separate tally drifted past the capacity once a
    // close discarded the values while adders went on.
    count_.store(static_cast<std::int32_t>(values_.size()));
    lastValue_.store(v);

    const std::vector<float> window(values_.begin(), values_.end());
    float maximum = window.front();
    float minimum = window.front();
    float sum = 0.0f;
    for (float x : window) {
        if (x > maximum) maximum = x;
        if (x < minimum) minimum = x;
        sum += x;
    }
    const float mean = sum / static_cast<float>(window.size());
    float acc = 0.0f;
    for (float x : window) {
        const float d = x - mean;
        acc = static_cast<float>(std::fma(static_cast<double>(d), static_cast<double>(d), static_cast<double>(acc)));
    }
    float stdDev = 0.0f;
    if (window.size() >= 2) {
        stdDev = std::sqrt(acc / static_cast<float>(window.size() - 1));
        if (stdDev <= 1.17549435e-38f) stdDev = 0.0f;
    }
    maximum_.store(maximum);
    minimum_.store(minimum);
    mean_.store(mean);
    stdDev_.store(stdDev);
}

void StatisticSeries::Reset()
{
    std::lock_guard<std::mutex> guard(lock_);
    std::deque<float>().swap(values_);
    maximum_.store(0.0f);
    minimum_.store(0.0f);
    mean_.store(0.0f);
    stdDev_.store(0.0f);
    count_.store(0);
}

std::vector<float> StatisticSeries::Snapshot() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return std::vector<float>(values_.begin(), values_.end());
}

void StatisticSeries::Close(bool discard)
{
    // Under the lock: discarding while another thread adds would free the window under it.
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_.load()) return;
    if (discard) {
        std::deque<float>().swap(values_);
        count_.store(0);
    }
    closed_.store(true);
}

} // namespace osc::jitter
