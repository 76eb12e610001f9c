#pragma once
// Which settings page the power-analysis window shows for an analysis type: one small strategy
// per type builds its page under the window's content. The types register their strategies in
// register_analysis_set_strategies (one line each, beside their page classes); a type without
// one leaves the page area empty.
#include <functional>
#include <memory>

class kel_obj;

class analysis_set_strategy_base {
public:
    virtual ~analysis_set_strategy_base() = default;
    // The new page object, a child of parent (owned by the UI tree).
    virtual kel_obj* create_page(kel_obj* parent) = 0;
};

using analysis_set_strategy_maker = std::function<std::unique_ptr<analysis_set_strategy_base>()>;

inline constexpr int kAnalysisTypeCount = 10;

// The strategy of a type 0..9; none for a type without one or outside 0..9.
std::unique_ptr<analysis_set_strategy_base> create_analysis_set_strategy(int type);
// Replaces the strategy of one type (types outside 0..9 are ignored); an empty maker removes it.
void register_analysis_set_strategy(int type, analysis_set_strategy_maker maker);
// Every type's strategy, as the program offers them. Run once by the first factory call.
void register_analysis_set_strategies();
