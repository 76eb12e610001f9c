#pragma once
// The handle through which a measurement value is published into its running statistics
// series. Copies share the series.
#include "plugins/jitter/StatisticSeries.h"

#include <memory>

namespace osc::jitter {

class StatisticEntry {
public:
    StatisticEntry() = default;
    explicit StatisticEntry(std::shared_ptr<StatisticSeries> series) : series_(std::move(series)) {}

    // Stores the value in this handle; a number (not NaN) also goes into the series.
    void Set(double value);
    double Value() const { return value_; }
    StatisticSeries* Series() const { return series_.get(); }

private:
    double value_ = 0.0;
    std::shared_ptr<StatisticSeries> series_;
};

} // namespace osc::jitter
