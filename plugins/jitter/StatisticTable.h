#pragma once
// Named statistic entries in insertion order; lookups take the first entry of a name.
#include "plugins/jitter/StatisticEntry.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace osc::jitter {

class StatisticTable {
public:
    static constexpr std::int32_t kSeriesCapacity = 1000;

    StatisticTable() = default;
    // One entry per name, each with a fresh series of kSeriesCapacity values.
    StatisticTable(std::initializer_list<const char*> names);

    // An entry with a fresh series of the given window length.
    static StatisticEntry MakeEntry(std::int32_t capacity = kSeriesCapacity);

    std::pair<bool, std::int32_t> Add(const std::string& name, const StatisticEntry& entry);
    std::int32_t Count() const { return count_; }
    void Clear();
    bool IsEmpty();
    bool Contains(const std::string& name) const;
    bool Remove(const std::string& name);
    // A copy of the first entry of the name; no value when the table has none.
    std::optional<StatisticEntry> Find(const std::string& name) const;
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::vector<StatisticEntry> entries_;
    std::int32_t count_ = 0;
    bool empty_ = true;
};

} // namespace osc::jitter
