#pragma once
#include <cstdint>

namespace osc::jitter {

// One bin of the TIE histogram accumulated over records: its lower edge in seconds and
// how many TIE values fell into it.
struct TieBin {
    double position = 0.0;
    std::int32_t count = 0;
};

} // namespace osc::jitter
