#include "core/measure/meas_engine.h"

#include "meas_lib/meas_lib.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace {

// Requests are written by remote-control threads and served by the snapshot task: both go
// through this one mutex. Every request holds the generation it was made in; a snapshot taken
// while requests are pending starts the next generation and so releases all of them at once,
// so two ports asking together are each released by a snapshot of their own time (their
// sources stay with each caller).
struct FreshSnapshot {
    std::mutex m;
    std::condition_variable cv;
    int pending = 0;
    std::uint64_t generation = 0;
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

FreshSnapshotTicket meas_request_fresh_snapshot(std::uint8_t, std::uint8_t) {
    FreshSnapshot& f = fresh();
    std::lock_guard<std::mutex> g(f.m);
    ++f.pending;
    return FreshSnapshotTicket{f.generation, osc::mono_ms()};
}

bool meas_fresh_snapshot_requested() {
    FreshSnapshot& f = fresh();
    std::lock_guard<std::mutex> g(f.m);
    return f.pending > 0;
}

bool meas_snapshot_now() {
    const auto& now = meas_engine_links().source.snapshot_now;
    return now && now();
}

void meas_snapshot_taken() {
    FreshSnapshot& f = fresh();
    std::lock_guard<std::mutex> g(f.m);
    if (f.pending == 0)
        return;
    f.pending = 0;
    ++f.generation;
    f.cv.notify_all();
}

bool meas_wait_fresh_snapshot(const FreshSnapshotTicket& ticket, long ms) {
    FreshSnapshot& f = fresh();
    std::unique_lock<std::mutex> g(f.m);
    // The wait counts from the request: time that passed before the waiter got here counts too.
    const std::int64_t deadline = ticket.requested_ms + std::max<long>(ms, 0);
    for (;;) {
        if (f.generation != ticket.generation)
            return true;
        const std::int64_t left = deadline - osc::mono_ms();
        if (left <= 0) {
            if (f.pending > 0)
                --f.pending;
            return false;
        }
        // Short slices notice a replaced (test) clock moving on its own schedule; a release
        // wakes the waiter at once.
        f.cv.wait_for(g, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
    }
}

bool meas_load_source(std::uint8_t src, int mode) {
    const auto& load = meas_engine_links().source.load;
    if (load && load(src, mode))
        return true;
    meas_reset_source(src);
    return false;
}

MeasEngineLinks& meas_engine_links() {
    static auto* l = new MeasEngineLinks();
    return *l;
}
