#pragma once
// What one run of a jitter decomposition method gives, in samples.
#include "plugins/jitter/CurveSet.h"

#include <limits>

namespace osc::jitter {

struct DecompositionResult {
    bool success = false;
    float tj = std::numeric_limits<float>::quiet_NaN();
    float dj = std::numeric_limits<float>::quiet_NaN();
    float rj = std::numeric_limits<float>::quiet_NaN();
    float tjAtBer = std::numeric_limits<float>::quiet_NaN();
    CurveSet bathtub;
    CurveSet qScale;

    // A failed run: every figure set to value, curve sets emptied.
    static DecompositionResult Failed(float value)
    {
        DecompositionResult r;
        r.tj = r.dj = r.rj = r.tjAtBer = value;
        return r;
    }
};

} // namespace osc::jitter
