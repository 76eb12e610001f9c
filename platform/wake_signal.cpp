#include "platform/wake_signal.h"

#include "platform/mono_clock.h"

#include <cerrno>
#include <ctime>

namespace osc {

WakeSignal::WakeSignal() { sem_init(&sem_, 0, 0); }

WakeSignal::~WakeSignal() { sem_destroy(&sem_); }

void WakeSignal::notify() {
    // sem_getvalue and sem_post are both async-signal-safe; keeping the count at one is what
    // merges wake-ups (two racing notifies may leave two, which only costs an extra look).
    int v = 0;
    if (sem_getvalue(&sem_, &v) == 0 && v > 0)
        return;
    sem_post(&sem_);
}

bool WakeSignal::take() {
    bool got = false;
    while (sem_trywait(&sem_) == 0)
        got = true;
    return got;
}

bool WakeSignal::wait_ms(std::int64_t ms) {
    if (take())
        return true;
    if (ms <= 0)
        return false;
    if (!clock_is_system()) {
        // Simulated time moves only by sleeping: in millisecond steps, as the polls did, so
        // a wake-up made at a simulated instant ends the wait at that instant.
        for (std::int64_t i = 0; i < ms; ++i) {
            sleep_ns(1'000'000);
            if (take())
                return true;
        }
        return false;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000;
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_nsec -= 1'000'000'000;
        ++deadline.tv_sec;
    }
    for (;;) {
        if (sem_clockwait(&sem_, CLOCK_MONOTONIC, &deadline) == 0) {
            take();
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}

} // namespace osc
