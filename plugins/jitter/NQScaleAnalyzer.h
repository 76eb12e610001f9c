#pragma once
// Results of the normalised-Q-scale decomposition.
#include "plugins/jitter/DecompositionAnalyzer.h"

namespace osc::jitter {

class NQScaleAnalyzer : public DecompositionAnalyzer {
public:
    JitterComponents GetComponents() const override;
    // Runs the method on a record and keeps its results.
    bool Analyze(SignalRecord& record);
};

} // namespace osc::jitter
