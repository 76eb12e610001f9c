#include "plugins/jitter/MJSQAnalyzer.h"

#include <limits>

namespace osc::jitter {

JitterComponents MJSQAnalyzer::GetComponents() const
{
    return JitterComponents(dj_, std::numeric_limits<float>::quiet_NaN(), rj_, tj_, tjAtBer_);
}

} // namespace osc::jitter
