#pragma once
// The common way to read a decomposition method's results.
#include "plugins/jitter/JitterComponents.h"

namespace osc::jitter {

class JitterAnalyzer {
public:
    virtual ~JitterAnalyzer() = default;
    virtual JitterComponents GetComponents() const = 0;

protected:
    JitterAnalyzer() = default;
    JitterAnalyzer(const JitterAnalyzer&) = default;
    JitterAnalyzer& operator=(const JitterAnalyzer&) = default;
};

} // namespace osc::jitter
