#include "plugins/jitter/StatisticTable.h"

#include <algorithm>

namespace osc::jitter {

StatisticTable::StatisticTable(std::initializer_list<const char*> names)
{
    for (const char* name : names) Add(name, MakeEntry());
}

StatisticEntry StatisticTable::MakeEntry(std::int32_t capacity)
{
    return StatisticEntry(std::make_shared<StatisticSeries>(capacity));
}

std::pair<bool, std::int32_t> StatisticTable::Add(const std::string& name, const StatisticEntry& entry)
{
    names_.push_back(name);
    entries_.push_back(entry);
    ++count_;
    return {true, count_};
}

void StatisticTable::Clear()
{
    names_.clear();
    entries_.clear();
    count_ = 0;
    empty_ = true;
}

bool StatisticTable::IsEmpty()
{
    empty_ = count_ == 0;
    return empty_;
}

bool StatisticTable::Contains(const std::string& name) const
{
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

bool StatisticTable::Remove(const std::string& name)
{
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return false;
    const auto index = it - names_.begin();
    names_.erase(it);
    entries_.erase(entries_.begin() + index);
    --count_;
    return true;
}

std::optional<StatisticEntry> StatisticTable::Find(const std::string& name) const
{
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return std::nullopt;
    return entries_[static_cast<std::size_t>(it - names_.begin())];
}

} // namespace osc::jitter
