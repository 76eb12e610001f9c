#include "ui/10_3_inch/power_analysis/analysis_set_strategy.h"

#include <array>

namespace {
std::array<analysis_set_strategy_maker, kAnalysisTypeCount>& makers() {
    static std::array<analysis_set_strategy_maker, kAnalysisTypeCount> m;
    return m;
}
} // namespace

void register_analysis_set_strategy(int type, analysis_set_strategy_maker maker) {
    if (type >= 0 && type < kAnalysisTypeCount)
        makers()[static_cast<std::size_t>(type)] = std::move(maker);
}

std::unique_ptr<analysis_set_strategy_base> create_analysis_set_strategy(int type) {
    static const bool registered = [] {
        register_analysis_set_strategies();
        return true;
    }();
    (void)registered;
    if (type < 0 || type >= kAnalysisTypeCount)
        return nullptr;
    const analysis_set_strategy_maker& make = makers()[static_cast<std::size_t>(type)];
    return make ? make() : nullptr;
}
