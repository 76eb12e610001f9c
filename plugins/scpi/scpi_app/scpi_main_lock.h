#pragma once
// The guard every setting handler takes before it changes the instrument: "mtxMainThread"
// with a 5000 ms timed lock, labelled with the handler's name. When the lock is not had in
// time the handler returns -1 and queues nothing (the parser reports -200):
//     scpi_main_lock lk(__func__);
//     if (!lk.owns_lock())
//         return -1;
// Remote clients' messages run side by side, and the lock goes to whoever takes it first once
// it is free: a message of several autosets would take it again at once after each one, and a
// setting of another client waiting for it would run out of time. So a remote message lets
// the handlers that wait go first between two of its units (scpi_main_lock_let_in).
#include <atomic>
#include <chrono>
#include <thread>

#include "base/global_mutexes.h"
#include "base/named_lock.h"

constexpr long SCPI_MAIN_LOCK_TIMEOUT_MS = 5000;

// Handlers waiting for the lock now, and how many such waits have ended.
inline std::atomic<int> g_scpi_main_lock_waiting{0};
inline std::atomic<unsigned> g_scpi_main_lock_waits_ended{0};

class scpi_main_lock : public named_lock<timed_recursive_mutex> {
public:
    explicit scpi_main_lock(const char* handler)
        : named_lock<timed_recursive_mutex>(mtxMainThread, "mtxMainThread", handler, begin_wait()) {
        ++g_scpi_main_lock_waits_ended;
        --g_scpi_main_lock_waiting;
    }

private:
    static long begin_wait() {
        ++g_scpi_main_lock_waiting;
        return SCPI_MAIN_LOCK_TIMEOUT_MS;
    }
};

// Between two units of a remote message: while handlers wait for the lock, gives them up to
// most_ms to take it (returns as soon as one wait has ended, at once when none waits).
inline void scpi_main_lock_let_in(long most_ms) {
    if (g_scpi_main_lock_waiting.load() <= 0)
        return;
    const unsigned ended = g_scpi_main_lock_waits_ended.load();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(most_ms);
    while (g_scpi_main_lock_waiting.load() > 0 && g_scpi_main_lock_waits_ended.load() == ended &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
