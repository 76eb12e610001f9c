#pragma once
// Threads waiting for a mutex that a loop holds most of the time. A loop that gives the mutex
// back and takes it again at once (the acquisition loop, once per frame) wins it back before a
// waiter woken by the release gets to run; on a busy machine such a waiter stays out frame
// after frame. A waiter counts itself here for the length of its wait, and the loop, between
// two of its holds, lets it in first (let_in): bounded, so that a waiter that is not running
// yet stalls the loop for a moment only, and the loop never waits for it at all when none waits.
#include <atomic>
#include <chrono>
#include <thread>

class lock_waiters {
public:
    lock_waiters() = default;
    lock_waiters(const lock_waiters&) = delete;
    lock_waiters& operator=(const lock_waiters&) = delete;

    // The calling thread waits for the scope's length.
    class waiting {
    public:
        explicit waiting(lock_waiters& w) : w_(w) { w_.waiting_.fetch_add(1); }
        ~waiting() {
            w_.ended_.fetch_add(1);
            w_.waiting_.fetch_sub(1);
        }
        waiting(const waiting&) = delete;
        waiting& operator=(const waiting&) = delete;

    private:
        lock_waiters& w_;
    };

    // Threads waiting now.
    int count() const { return waiting_.load(); }

    // While threads wait, gives them up to most_ms to take the mutex (call it with the mutex
    // released): returns as soon as one wait has ended or none waits any more; at once when
    // none waits.
    void let_in(long most_ms) const {
        if (waiting_.load() <= 0)
            return;
        const unsigned ended = ended_.load();
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(most_ms);
        while (waiting_.load() > 0 && ended_.load() == ended && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    std::atomic<int> waiting_{0};
    std::atomic<unsigned> ended_{0};
};
