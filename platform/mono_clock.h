#pragma once
// The one monotonic clock and sleep of the instrument, and the wall clock it may set.
// Time-outs, periods and deadlines use the monotonic clock: the instrument sets its wall
// clock, which would otherwise move them. Tests install a FakeClock; fixed hardware delays
// (driver reloads, PLL settling) go through hw_delay_ms, which shrinks on the simulated board.
#include <atomic>
#include <cstdint>
#include <ctime>

namespace osc {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in nanoseconds from an arbitrary origin.
    virtual std::int64_t now_ns() = 0;
    virtual void sleep_ns(std::int64_t ns) = 0;
};

// Replaces the process clock; nullptr restores the system clock. Returns once no call of the
// functions below still uses the clock it replaced, which may then be destroyed.
void set_clock(Clock* c);
// The clock itself, for a caller that knows it outlives the use.
Clock& clock();
// True while the process runs on the system clock (no test clock installed).
bool clock_is_system();

std::int64_t mono_ns();
std::int64_t mono_us();
std::int64_t mono_ms();
void sleep_ns(std::int64_t ns);
void sleep_ms(std::int64_t ms);
void sleep_us(std::int64_t us);

// Fixed hardware settling delays: full length on the real board, scaled by the
// simulated board's factor (default 0: no wait) elsewhere.
void hw_delay_ms(std::int64_t ms);
void set_hw_delay_scale(double factor);

// Wall clock of the instrument: host time plus the instrument's own offset. Setting it
// changes only the offset (kept under the runtime root), never the host's clock.
std::time_t wall_time();
void set_wall_time(std::time_t t);
std::int64_t wall_offset_s();

// A clock that moves only when told to; sleeping advances it.
class FakeClock : public Clock {
public:
    std::int64_t now_ns() override;
    void sleep_ns(std::int64_t ns) override;
    void advance_ms(std::int64_t ms);
    void advance_ns(std::int64_t ns);

private:
    std::atomic<std::int64_t> t_{1'000'000'000};
};

// Installs a FakeClock for the lifetime of the guard.
class ScopedFakeClock {
public:
    ScopedFakeClock();
    ~ScopedFakeClock();
    FakeClock& operator*() { return fake_; }
    FakeClock* operator->() { return &fake_; }

private:
    FakeClock fake_;
};

} // namespace osc
