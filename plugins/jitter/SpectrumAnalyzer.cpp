#include "SpectrumAnalyzer.h"

#include <limits>

namespace osc::jitter {

JitterComponents SpectrumAnalyzer::GetComponents() const
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return JitterComponents(nan, pj_, rj_, nan, nan);
}

} // namespace osc::jitter
