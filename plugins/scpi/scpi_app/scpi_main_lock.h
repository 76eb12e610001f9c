#pragma once
// The lock of the command handlers that change the instrument: "mtxMainThread", given up
// (handler failing with -200) after 5000 ms of waiting:
//     scpi_main_lock lk(__func__);
//     if (!lk.owns_lock())
//         return -1;
// Remote clients' messages run side by side, so a handler may wait behind another client's
// long unit (scpi_run_long_unit: an autoset, a setup load), which holds the lock for seconds,
// on a loaded instrument for more than 5 s. That work is known to end: the time it holds the
// lock is not counted against the 5 s, only the time the lock is held by other work (a holder
// that never lets go still ends the wait).
// The lock goes to whoever takes it first once it is free: the acquisition loop and a message
// of several autosets would take it again at once after each frame or unit, so both let the
// threads waiting for it go first between two of their holds (the lock counts its waiters; a
// remote message lets them in through scpi_main_lock_let_in).
#include <algorithm>
#include <cstdint>

#include "base/global_mutexes.h"
#include "base/store_failures.h"
#include "base/named_lock.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_app/scpi_app.h"

constexpr long SCPI_MAIN_LOCK_TIMEOUT_MS = 5000;
// How long each try for the lock lasts before the holder is looked at again.
constexpr long SCPI_MAIN_LOCK_TRY_MS = 20;

class scpi_main_lock : public named_lock<timed_recursive_mutex> {
public:
    explicit scpi_main_lock(const char* handler)
        : named_lock<timed_recursive_mutex>(mtxMainThread, "mtxMainThread", handler, wait()) {
        // The hold wait() took is the guard's own now (the mutex is recursive).
        if (pre_held_) {
            pre_held_ = false;
            mtxMainThread.unlock();
        }
        if (owns_lock()) {
            counted_ = true;
            ++holds_;
        }
    }
    // The settings changed under the outermost hold are settled before it is given up: a
    // change taken back must be back before the acquisition loop programs the hardware from it.
    // (A guard given up early leaves them to the end of the command.)
    ~scpi_main_lock() {
        if (counted_ && --holds_ == 0 && owns_lock())
            osc::store_batch_settle();
    }
    scpi_main_lock(const scpi_main_lock&) = delete;
    scpi_main_lock& operator=(const scpi_main_lock&) = delete;

private:
    // Takes the mutex (one hold, pre_held_ set) and leaves the guard a take that cannot wait;
    // when the time ran out, the guard's one last try.
    static long wait() {
        if (mtxMainThread.try_lock()) {
            pre_held_ = true;
            return 0;
        }
        long left = SCPI_MAIN_LOCK_TIMEOUT_MS;
        while (left > 0) {
            const std::int64_t start = osc::mono_ms();
            if (mtxMainThread.timed_lock(std::min(left, SCPI_MAIN_LOCK_TRY_MS))) {
                pre_held_ = true;
                break;
            }
            if (!scpi_runs_long_unit(mtxMainThread.owner()))
                left -= static_cast<long>(std::max<std::int64_t>(osc::mono_ms() - start, 1));
        }
        return 0;
    }

    // Set between wait() and the end of the guard's constructor on the same thread.
    static inline thread_local bool pre_held_ = false;
    // The guards of this thread that took the lock.
    static inline thread_local int holds_ = 0;
    bool counted_ = false;
};

// Between two units of a remote message: while handlers wait for the lock, gives them up to
// most_ms to take it (returns as soon as one wait has ended, at once when none waits).
inline void scpi_main_lock_let_in(long most_ms) { mtxMainThread.let_waiters_in(most_ms); }
