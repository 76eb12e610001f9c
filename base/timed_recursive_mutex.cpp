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

void timed_recursive_mutex::lock() {
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> g(m_);
    cv_.wait(g, [&] { return depth_ == 0 || owner_ == self; });
    try_take_locked(self);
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
    for (;;) {
        if (try_take_locked(self))
            return true;
        const std::int64_t left = deadline - osc::mono_ms();
        if (left <= 0)
            return false;
        // Wait in short slices so that a replaced (test) clock that moves on its own
        // schedule is noticed; an unlock wakes the waiter at once.
        cv_.wait_for(g, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
    }
}

std::thread::id timed_recursive_mutex::owner() {
    std::lock_guard<std::mutex> g(m_);
    return depth_ ? owner_ : std::thread::id{};
}
