#include "meas_engine.h"

#include "meas_lib.h"
#include "mono_clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace {

// The request flag is written by remote-control threads and read by the snapshot task: both
// go through this one mutex, so neither sees the other's half-done update.
struct FreshSnapshot {
    std::mutex m;
    std::condition_variable cv;
    bool requested = false;
    std::uint8_t src1 = 0;
    std::uint8_t src2 = 0;
    int posts = 0;
    std::int64_t requested_ms = 0;  // when the pending request was made
};

FreshSnapshot& fresh() {
    static auto* f = new FreshSnapshot();  // used by threads until the very end
    return *f;
}

} // namespace

std::mutex& meas_engine_mutex() {
    static auto* m = new std::mutex();
    return *m;
}

void meas_request_fresh_snapshot(std::uint8_t src1, std::uint8_t src2) {
    FreshSnapshot& f = fresh();
    std::lock_guard<std::mutex> g(f.m);
    f.requested = true;
    f.src1 = src1;
    f.src2 = src2;
    f.posts = 0;
    f.requested_ms = osc::mono_ms();
}

bool meas_fresh_snapshot_requested() {
    FreshSnapshot& f = fresh();
    std::lock_guard<std::mutex> g(f.m);
    return f.requested;
}

void meas_snapshot_taken() {
    FreshSnapshot& f = fresh();
    std::lock_guard<std::mutex> g(f.m);
    if (!f.requested)
        return;
    f.requested = false;
    ++f.posts;
    f.cv.notify_all();
}

bool meas_wait_fresh_snapshot(long ms) {
    FreshSnapshot& f = fresh();
    std::unique_lock<std::mutex> g(f.m);
    // The wait counts from the request: time that passed before the waiter got here counts too.
    const std::int64_t deadline = (f.requested ? f.requested_ms : osc::mono_ms()) + std::max<long>(ms, 0);
    for (;;) {
        if (f.posts > 0) {
            --f.posts;
            return true;
        }
        const std::int64_t left = deadline - osc::mono_ms();
        if (left <= 0) {
            f.requested = false;
            return false;
        }
        // Short slices notice a replaced (test) clock moving on its own schedule; a post wakes
        // the waiter at once.
        f.cv.wait_for(g, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
    }
}

bool meas_load_source(std::uint8_t src, int mode) {
    const auto& load = meas_engine_links().load_source;
    if (load && load(src, mode))
        return true;
    meas_reset_source(src);
    return false;
}

MeasEngineLinks& meas_engine_links() {
    static auto* l = new MeasEngineLinks();
    return *l;
}
