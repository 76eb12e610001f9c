#pragma once
// The simulated board after one whole start-up, for programs that run the program's own
// procedures on it (probe calibration, the calibrations), and the clock that paces the board
// while a procedure sleeps.
#include "app/core_init.h"
#include "tests/core/mso/core_init_rig.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

namespace osc::test {

// Sleeping moves the fake time on and lets the board finish what was started: the output
// takes over its selection and an armed engine captures.
class CoreInitBoardClock : public osc::FakeClock {
public:
    explicit CoreInitBoardClock(CoreInitSimRig& rig) : rig_(rig) {}
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        rig_.output.apply();
        rig_.acq.complete_acquisition();
    }

private:
    CoreInitSimRig& rig_;
};

// Installs a clock for the guard's lifetime.
struct ClockScope {
    explicit ClockScope(osc::Clock* c) { osc::set_clock(c); }
    ~ClockScope() { osc::set_clock(nullptr); }
};

// The rig after core_init, run once per program on a fake clock with its console swallowed.
inline CoreInitSimRig& started_core_init_sim_rig() {
    static bool started = [] {
        core_init_sim_rig();
        osc::ScopedFakeClock clock;
        ::testing::internal::CaptureStdout();
        core_init();
        ::testing::internal::GetCapturedStdout();
        return true;
    }();
    (void)started;
    return core_init_sim_rig();
}

} // namespace osc::test
