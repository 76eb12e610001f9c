// The strategy of each analysis type: the page class its settings page is built from.
#include "ui/10_3_inch/power_analysis/analysis_set_strategy.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics.h"
#include "ui/10_3_inch/power_analysis/kel_inrush_current.h"
#include "ui/10_3_inch/power_analysis/kel_modulation.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_pages.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"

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
// Types 3, 4, 5, 6, 8 and 9.
class rds_on_set : public page_strategy<kel_rds_on> {};
class switching_loss_set : public page_strategy<kel_switching_loss> {};
class slew_rate_set : public page_strategy<kel_slew_rate> {};
class soa_set : public page_strategy<kel_soa> {};
class ripple_set : public page_strategy<kel_ripple> {};
class turn_on_off_set : public page_strategy<kel_turn_on_off> {};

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
    register_analysis_set_strategy(3, maker<rds_on_set>());
    register_analysis_set_strategy(4, maker<switching_loss_set>());
    register_analysis_set_strategy(5, maker<slew_rate_set>());
    register_analysis_set_strategy(6, maker<soa_set>());
    register_analysis_set_strategy(8, maker<ripple_set>());
    register_analysis_set_strategy(9, maker<turn_on_off_set>());
}
