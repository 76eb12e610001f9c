#include "plugins/jitter/NQScaleAnalyzer.h"

#include <limits>

namespace osc::jitter {

JitterComponents NQScaleAnalyzer::GetComponents() const
{
    return JitterComponents(dj_, 0.0f, rj_, tj_, tjAtBer_);
}

} // namespace osc::jitter
