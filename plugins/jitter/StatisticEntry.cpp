#include "plugins/jitter/StatisticEntry.h"

#include <cmath>

namespace osc::jitter {

void StatisticEntry::Set(double value)
{
    value_ = value;
    if (!std::isnan(value) && series_) series_->Add(static_cast<float>(value));
}

} // namespace osc::jitter
