#pragma once
// The unit interval of a serial signal from its edge list, whether the signal is a clock
// pattern or data, and the one-virtual-edge-per-UI grid of a data signal.
#include <cstdint>
#include <vector>

namespace osc::jitter {

class UnitInterval {
public:
    // True for a data signal (runs of several UIs between edges). ui (samples) is always
    // written: 0 when it cannot be estimated.
    static bool EstimateUnitInterval(const std::vector<double>& edges, float& ui);
    // One virtual edge per UI between the real edges; edgeUiIndex receives, for each real
    // edge that starts a stretch, the index of its virtual edge. Edges closer than half a
    // UI to the previous one are dropped; the last real edge ends the grid.
    static std::vector<double> BuildUiGrid(const std::vector<double>& edges, float ui,
                                           std::vector<std::int32_t>& edgeUiIndex);
};

} // namespace osc::jitter
