// The strategy of each analysis type: the page class its settings page is built from.
#include "analysis_set_strategy.h"
#include "kel_current_harmonics.h"
#include "kel_inrush_current.h"
#include "kel_modulation.h"
#include "kel_power_quality.h"

namespace {

template <class Page>
class page_strategy : public analysis_set_strategy_base {
public:
    kel_obj* create_page(kel_obj* parent) override { return new Page(parent); }
};

// Type 0.
class power_quality_set : public page_strategy<kel_power_quality> {};
// Type 1.
class current_harmonics_set : public page_strategy<kel_current_harmonics> {};
// Type 2.
class inrush_current_set : public page_strategy<kel_inrush_current> {};
// Type 7.
class modulation_set : public page_strategy<kel_modulation> {};

template <class Strategy>
analysis_set_strategy_maker maker() {
    return [] { return std::unique_ptr<analysis_set_strategy_base>(new Strategy()); };
}

} // namespace

void register_analysis_set_strategies() {
    register_analysis_set_strategy(0, maker<power_quality_set>());
    register_analysis_set_strategy(1, maker<current_harmonics_set>());
    register_analysis_set_strategy(2, maker<inrush_current_set>());
    register_analysis_set_strategy(7, maker<modulation_set>());
    // Types 1 to 9 register here, one line each, as their pages are added.
}
