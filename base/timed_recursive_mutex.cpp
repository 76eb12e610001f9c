#include "base/timed_recursive_mutex.h"

#include "platform/mono_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

bool timed_recursive_mutex::try_take_locked(std::thread::id self) {
    if (depth_ == 0) {
        owner_ = self;
        depth_ = 1;
        return true;
    }
    if (owner_ == self) {
        ++depth_;
        return true;
    }
    return false;
}

void timed_recursive_mutex::taken_by_waiter_locked() {
    ++waiter_takes_;
    if (letting_in_ > 0)
        let_in_cv_.notify_all();
}

void timed_recursive_mutex::lock() {
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> g(m_);
    if (try_take_locked(self))
        return;
    ++waiting_;
    cv_.wait(g, [&] { return depth_ == 0 || owner_ == self; });
    --waiting_;
    try_take_locked(self);
    taken_by_waiter_locked();
}

bool timed_recursive_mutex::try_lock() {
    std::lock_guard<std::mutex> g(m_);
    return try_take_locked(std::this_thread::get_id());
}

void timed_recursive_mutex::unlock() {
    std::lock_guard<std::mutex> g(m_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id())
        return;  // not ours: releasing someone else's hold would corrupt the count
    if (--depth_ == 0) {
        owner_ = std::thread::id{};
        cv_.notify_all();
    }
}

bool timed_recursive_mutex::timed_lock(long ms) {
    const auto self = std::this_thread::get_id();
    const std::int64_t deadline = osc::mono_ms() + std::max<long>(ms, 0);
    std::unique_lock<std::mutex> g(m_);
    if (try_take_locked(self))
        return true;
    ++waiting_;
    for (;;) {
        const std::int64_t left = deadline - osc::mono_ms();
        if (left <= 0) {
            // A thread letting waiters in need not wait for one that gave up.
            if (--waiting_ == 0 && letting_in_ > 0)
                let_in_cv_.notify_all();
            return false;
        }
        // Wait in short slices so that a replaced (test) clock that moves on its own
        // schedule is noticed; an unlock wakes the waiter at once.
        cv_.wait_for(g, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
        if (try_take_locked(self)) {
            --waiting_;
            taken_by_waiter_locked();
            return true;
        }
    }
}

int timed_recursive_mutex::waiting() {
    std::lock_guard<std::mutex> g(m_);
    return waiting_;
}

void timed_recursive_mutex::let_waiters_in(long most_ms) {
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> g(m_);
    if (waiting_ == 0 || (depth_ > 0 && owner_ == self))
        return;
    // Each thread waiting now gets its turn (a take by a later one counts as well).
    const unsigned long turns = waiter_takes_ + static_cast<unsigned long>(waiting_);
    ++letting_in_;
    // Real time: the bound is how long the caller may stand still for a waiter that is slow to
    // run, whatever the instrument's clock does.
    let_in_cv_.wait_for(g, std::chrono::milliseconds(std::max<long>(most_ms, 0)),
                        [&] { return waiter_takes_ >= turns || waiting_ == 0; });
    --letting_in_;
}

std::thread::id timed_recursive_mutex::owner() {
    std::lock_guard<std::mutex> g(m_);
    return depth_ ? owner_ : std::thread::id{};
}
