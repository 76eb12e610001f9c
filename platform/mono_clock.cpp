#include "platform/mono_clock.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "platform/sys_path.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace osc {
namespace {

class SystemClock : public Clock {
public:
    std::int64_t now_ns() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleep_ns(std::int64_t ns) override {
        if (ns > 0)
            std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    }
};

SystemClock system_clock;
std::atomic<Clock*> current{&system_clock};
#ifdef OSC_BOARD_HW
std::atomic<double> hw_scale{1.0};
#else
std::atomic<double> hw_scale{0.0};
#endif

std::mutex wall_mtx;
bool wall_loaded = false;
std::int64_t wall_offset = 0;

const char* kWallOffsetFile = "/etc/wall_offset";

void load_wall_offset_locked() {
    if (wall_loaded)
        return;
    wall_loaded = true;
    if (sys_root().empty())
        return;
    if (FILE* f = std::fopen(sys_path(kWallOffsetFile).c_str(), "r")) {
        long long v = 0;
        if (std::fscanf(f, "%lld", &v) == 1)
            wall_offset = v;
        std::fclose(f);
    }
}

// Calls in flight on an installed clock. A test's clock dies right after it is replaced while
// the threads of a simulated board may still be asking it the time: set_clock waits for those
// calls to end. The system clock lives for the process and is not counted (a long sleep on it
// never holds up a replacement).
std::atomic<int> calls_in_flight{0};

template <class F>
auto with_clock(F f) {
    calls_in_flight.fetch_add(1);
    Clock* c = current.load();
    if (c == &system_clock) {
        calls_in_flight.fetch_sub(1);
        return f(*c);
    }
    struct Done {
        ~Done() { calls_in_flight.fetch_sub(1); }
    } done;
    return f(*c);
}

} // namespace

void set_clock(Clock* c) {
    current.store(c ? c : &system_clock);
    while (calls_in_flight.load() != 0)
        std::this_thread::yield();
}
Clock& clock() { return *current.load(); }
bool clock_is_system() { return current.load() == &system_clock; }

std::int64_t mono_ns() {
    return with_clock([](Clock& c) { return c.now_ns(); });
}
std::int64_t mono_us() { return mono_ns() / 1000; }
std::int64_t mono_ms() { return mono_ns() / 1'000'000; }
void sleep_ns(std::int64_t ns) {
    with_clock([ns](Clock& c) { c.sleep_ns(ns); });
}
void sleep_ms(std::int64_t ms) { sleep_ns(ms * 1'000'000); }
void sleep_us(std::int64_t us) { sleep_ns(us * 1000); }

void hw_delay_ms(std::int64_t ms) {
    double f = hw_scale.load();
    if (f > 0)
        sleep_ns(static_cast<std::int64_t>(ms * 1e6 * f));
}
void set_hw_delay_scale(double factor) { hw_scale.store(factor < 0 ? 0 : factor); }

std::int64_t wall_offset_s() {
    std::lock_guard<std::mutex> g(wall_mtx);
    load_wall_offset_locked();
    return wall_offset;
}

std::time_t wall_time() { return std::time(nullptr) + static_cast<std::time_t>(wall_offset_s()); }

void set_wall_time(std::time_t t) {
    std::lock_guard<std::mutex> g(wall_mtx);
    load_wall_offset_locked();
#ifdef OSC_BOARD_HW
    // On the real board the caller sets the system clock itself; nothing to keep here.
    (void)t;
#else
    wall_offset = static_cast<std::int64_t>(t) - static_cast<std::int64_t>(std::time(nullptr));
    if (!sys_root().empty()) {
        const std::string text = std::to_string(static_cast<long long>(wall_offset)) + "\n";
        write_file_atomic(sys_path(kWallOffsetFile), text.data(), text.size());
    }
#endif
}

std::int64_t FakeClock::now_ns() { return t_; }
void FakeClock::sleep_ns(std::int64_t ns) {
    if (ns > 0)
        t_ += ns;
}
void FakeClock::advance_ms(std::int64_t ms) { t_ += ms * 1'000'000; }
void FakeClock::advance_ns(std::int64_t ns) { t_ += ns; }

ScopedFakeClock::ScopedFakeClock() { set_clock(&fake_); }
ScopedFakeClock::~ScopedFakeClock() { set_clock(nullptr); }

} // namespace osc
