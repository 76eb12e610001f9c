#pragma once
// The guard every setting handler takes before it changes the instrument: "mtxMainThread"
// with a 5000 ms timed lock, labelled with the handler's name. When the lock is not had in
// time the handler returns -1 and queues nothing (the parser reports -200):
//     scpi_main_lock lk(__func__);
//     if (!lk.owns_lock())
//         return -1;
// On a thread that serves several remote clients (scpi_set_lock_wait), a handler that does
// not get the lock at once leaves its wait to the other clients: their ready calls are served
// between short tries, so that an autoset or a setup load holding the lock for seconds holds
// up only the message that waits for it.
#include <algorithm>
#include <cstdint>

#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_app/scpi_app.h"

constexpr long SCPI_MAIN_LOCK_TIMEOUT_MS = 5000;
// How long a handler on a serving thread waits before it serves the others, and how long each
// try between two such rounds lasts.
constexpr long SCPI_MAIN_LOCK_SERVE_AFTER_MS = 20;
constexpr long SCPI_MAIN_LOCK_TRY_MS = 10;

class scpi_main_lock : public named_lock<timed_recursive_mutex> {
public:
    explicit scpi_main_lock(const char* handler)
        : named_lock<timed_recursive_mutex>(mtxMainThread, "mtxMainThread", handler, wait_serving()) {
        // The hold wait_serving() took is the guard's own now (the mutex is recursive).
        if (pre_held_) {
            pre_held_ = false;
            mtxMainThread.unlock();
        }
    }

private:
    // With a serving wait installed: takes the mutex (one hold, pre_held_ set), serving the
    // others between short tries, and leaves the guard a take that cannot wait; 0 when the
    // time ran out. Without one: the whole timeout for the guard's own take.
    static long wait_serving() {
        const scpi_lock_wait_fn serve = scpi_lock_wait();
        if (!serve)
            return SCPI_MAIN_LOCK_TIMEOUT_MS;
        // Only the time spent waiting for the mutex counts against the timeout: the calls
        // served between the tries (another client's autoset among them) are not this
        // handler's wait.
        long left = SCPI_MAIN_LOCK_TIMEOUT_MS;
        long slice = SCPI_MAIN_LOCK_SERVE_AFTER_MS;
        while (left > 0) {
            const long wait = std::min(left, slice);
            const std::int64_t start = osc::mono_ms();
            if (mtxMainThread.timed_lock(wait)) {
                pre_held_ = true;
                return 0;
            }
            left -= static_cast<long>(std::max<std::int64_t>(osc::mono_ms() - start, wait));
            if (left <= 0 || !serve())
                break;
            slice = SCPI_MAIN_LOCK_TRY_MS;
        }
        // Out of time (one last try), or no serving now: the rest waited for as usual.
        return std::max(left, 0L);
    }

    // Set between wait_serving() and the end of the guard's constructor on the same thread.
    static inline thread_local bool pre_held_ = false;
};
