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

void timed_recursive_mutex::leave_queue(std::thread::id self) {
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it)
        if (*it == self) {
            waiters_.erase(it);
            return;
        }
}

void timed_recursive_mutex::lock() {
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> g(m_);
    if (try_take_locked(self))
        return;
    waiters_.push_back(self);
    // unlock() makes the first waiter the owner.
    cv_.wait(g, [&] { return owner_ == self; });
}

bool timed_recursive_mutex::try_lock() {
    std::lock_guard<std::mutex> g(m_);
    return try_take_locked(std::this_thread::get_id());
}

void timed_recursive_mutex::unlock() {
    std::lock_guard<std::mutex> g(m_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id())
        return;  // not ours: releasing someone else's hold would corrupt the count
    if (--depth_ > 0)
        return;
    if (waiters_.empty()) {
        owner_ = std::thread::id{};
        return;
    }
    owner_ = waiters_.front();
    waiters_.pop_front();
    depth_ = 1;
    cv_.notify_all();
}

bool timed_recursive_mutex::timed_lock(long ms) {
    const auto self = std::this_thread::get_id();
    const std::int64_t deadline = osc::mono_ms() + std::max<long>(ms, 0);
    std::unique_lock<std::mutex> g(m_);
    if (try_take_locked(self))
        return true;
    if (ms <= 0)
        return false;
    waiters_.push_back(self);
    for (;;) {
        if (owner_ == self)
            return true;  // handed over by unlock()
        const std::int64_t left = deadline - osc::mono_ms();
        if (left <= 0) {
            leave_queue(self);
            return false;
        }
        // Wait in short slices so that a replaced (test) clock that moves on its own
        // schedule is noticed; an unlock wakes the waiter at once.
        cv_.wait_for(g, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
    }
}

std::size_t timed_recursive_mutex::waiting() {
    std::lock_guard<std::mutex> g(m_);
    return waiters_.size();
}

std::thread::id timed_recursive_mutex::owner() {
    std::lock_guard<std::mutex> g(m_);
    return depth_ ? owner_ : std::thread::id{};
}
