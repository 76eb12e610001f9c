#pragma once
#include <vector>

namespace osc::jitter {

// The curve data of a decomposition (bathtub or Q-scale): a list of float series.
using CurveSet = std::vector<std::vector<float>>;

} // namespace osc::jitter
