#pragma once
// A task repeated on a worker thread of its own, paced by the instrument's monotonic clock
// (a test clock moves it only when the test says so).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops a running worker, then runs task every interval_ms (after each wait, not before
    // the first); with once the worker ends after the first run.
    void start(int interval_ms, std::function<void()> task, bool once = false);
    // Ends the worker and waits for it; not from the task itself.
    void stop();
    bool running() const { return running_.load(); }

private:
    bool wait_until(std::int64_t due_ms);

    std::atomic<bool> running_{false};
    std::thread worker_;
    std::mutex mtx_;
    std::condition_variable cv_;
};
