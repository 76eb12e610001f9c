#include "ui/10_3_inch/utility/utility_timer.h"

#include <algorithm>
#include <chrono>

#include "platform/mono_clock.h"

Timer::~Timer() { stop(); }

void Timer::stop() {
    {
        std::lock_guard<std::mutex> g(mtx_);
        running_ = false;
    }
    cv_.notify_all();
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

void Timer::start(int interval_ms, std::function<void()> task, bool once) {
    stop();
    running_ = true;
    // The first wait counts from the call, not from when the worker gets going.
    const std::int64_t first = osc::mono_ms() + interval_ms;
    worker_ = std::thread([this, interval_ms, task = std::move(task), once, first] {
        std::int64_t due = first;
        while (running_) {
            if (!wait_until(due))
                return;
            task();
            if (once) {
                running_ = false;
                return;
            }
            due += interval_ms;
        }
    });
}

// Waits on the monotonic clock; short real waits re-read it, so that a test clock moved by
// another thread is seen. False when stopped meanwhile.
bool Timer::wait_until(std::int64_t due) {
    std::unique_lock<std::mutex> l(mtx_);
    while (running_) {
        const std::int64_t left = due - osc::mono_ms();
        if (left <= 0)
            return true;
        cv_.wait_for(l, std::chrono::milliseconds(std::min<std::int64_t>(left, 20)));
    }
    return false;
}
