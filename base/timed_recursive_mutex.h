#pragma once
// A recursive mutex that can also be taken with a time-out. The deadline of a timed take
// is measured on the monotonic clock: the instrument sets its own wall clock, and a jump
// of that clock must neither cut a wait short nor stretch it.
//
// A release wakes every waiter and the mutex goes to whichever takes it first: a release never
// hands it to a waiter, which may not be running yet. A thread that gives the mutex back and
// takes it again at once (the acquisition loop, once per frame) would win it back before a
// waiter woken by the release gets to run, frame after frame on a busy machine; such a thread
// calls let_waiters_in() between two of its holds.
#include <condition_variable>
#include <mutex>
#include <thread>

class timed_recursive_mutex {
public:
    timed_recursive_mutex() = default;
    timed_recursive_mutex(const timed_recursive_mutex&) = delete;
    timed_recursive_mutex& operator=(const timed_recursive_mutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    // True when the mutex was obtained within ms milliseconds (ms <= 0: one try).
    bool timed_lock(long ms);
    // The thread that holds the mutex now (a default id when none does).
    std::thread::id owner();
    // Threads waiting in lock() or timed_lock() now.
    int waiting();
    // While other threads wait for the mutex (and the caller does not hold it), lets them take
    // it first, each of those waiting now once: returns when they have, when none waits any
    // more, or after most_ms of real time, whichever comes first; at once when none waits. It
    // waits for no thread that does not wait, and takes nothing itself.
    void let_waiters_in(long most_ms);

private:
    bool try_take_locked(std::thread::id self);
    // A take by a thread that waited: tells a thread in let_waiters_in.
    void taken_by_waiter_locked();

    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable let_in_cv_;
    std::thread::id owner_{};
    unsigned long depth_ = 0;
    int waiting_ = 0;
    int letting_in_ = 0;
    unsigned long waiter_takes_ = 0;
};
