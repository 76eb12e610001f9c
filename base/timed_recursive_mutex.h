#pragma once
// A recursive mutex that can also be taken with a time-out. The deadline of a timed take
// is measured on the monotonic clock: the instrument sets its own wall clock, and a jump
// of that clock must neither cut a wait short nor stretch it.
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

private:
    bool try_take_locked(std::thread::id self);

    std::mutex m_;
    std::condition_variable cv_;
    std::thread::id owner_{};
    unsigned long depth_ = 0;
};
