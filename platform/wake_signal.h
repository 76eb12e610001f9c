#pragma once
// A wake-up a thread sleeps on instead of polling in short steps: the waker (a thread or a
// signal handler) calls notify, the sleeper returns from wait_ms at once instead of at its
// next poll. Wake-ups do not queue: any number of notifies before a wait wake it once.
// A sleeper always re-checks its own condition, so a stale wake-up costs one extra look.
//
// Under a replaced clock (tests) the wait sleeps through the clock seam in 1 ms steps, so
// simulated time advances as it did for the polls and a notify ends the wait at its step.
#include <semaphore.h>

#include <cstdint>

namespace osc {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Safe in a signal handler.
    void notify();
    // Sleeps until notified or ms milliseconds passed; true when it was notified.
    bool wait_ms(std::int64_t ms);

private:
    bool take();
    sem_t sem_;
};

} // namespace osc
