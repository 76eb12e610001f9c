#pragma once
// The one setting behind every ceiling of the tests' waits, here and in the end-to-end scripts
// (osc_program.py): OSC_TEST_PATIENCE, a whole factor (1 by default; ctest passes the build's
// -DOSC_TEST_PATIENCE=N, which scales ctest's time-outs alike). A wait names the ceiling its
// event needs on a machine loaded five times over; ceiling() multiplies it by the setting. A wait
// ends as soon as its event comes, so a larger factor only lets a slower machine pass.
#include <chrono>
#include <cstdlib>

namespace osc::test {

inline int patience() {
    static const int factor = [] {
        const char* v = std::getenv("OSC_TEST_PATIENCE");
        const int n = v ? std::atoi(v) : 1;
        return n >= 1 ? n : 1;
    }();
    return factor;
}

// The ceiling of a wait that needs `limit` on a machine loaded five times over.
inline std::chrono::milliseconds ceiling(std::chrono::milliseconds limit) {
    if (limit >= std::chrono::milliseconds::max() / patience())
        return std::chrono::milliseconds::max();
    return limit * patience();
}

} // namespace osc::test
