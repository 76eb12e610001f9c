#include "base/long_task.h"

#include "platform/mono_clock.h"

namespace {
constexpr int kRemovePolls = 20;  // a removal gives up after more than this many waits
constexpr int kPollMs = 100;
} // namespace

long_task& long_task::get_instance() {
    // Function-local static: concurrent first calls create it once.
    static long_task* instance = [] {
        auto* t = new long_task;  // lives for the process
        t->start_worker();
        return t;
    }();
    return *instance;
}

long_task::~long_task() {
    quit_ = true;
    if (worker_.joinable())
        worker_.join();
}

void long_task::start_worker() {
    if (!worker_.joinable())
        worker_ = std::thread([this] { run(); });
}

bool long_task::add_task(const std::string& name, long_task_item task) {
    std::lock_guard<std::mutex> lk(mutex_);
    if (tasks_.count(name))
        return false;
    Entry& e = tasks_[name];
    e.task = std::move(task);
    return true;
}

bool long_task::contains(const std::string& name) {
    std::lock_guard<std::mutex> lk(mutex_);
    return tasks_.count(name) != 0;
}

void long_task::remove_task(const std::string& name) {
    int polls = 0;
    for (;;) {
        std::function<void()> stop;
        {
            std::lock_guard<std::mutex> lk(mutex_);
            auto it = tasks_.find(name);
            if (it == tasks_.end())
                return;
            Entry& e = it->second;
            e.running = false;
            if (e.state != State::running) {
                stop = std::move(e.task.stop);
                tasks_.erase(it);
            }
        }
        if (stop || polls > kRemovePolls) {
            // Outside the lock: a stop function may add or remove tasks.
            if (stop)
                stop();
            return;
        }
        osc::sleep_ms(kPollMs);
        ++polls;
    }
}

bool long_task::run_once() {
    std::map<std::string, Entry>::iterator it;
    std::function<void(std::atomic<bool>*)> job;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        it = tasks_.begin();
        while (it != tasks_.end() && (it->second.state != State::queued || !it->second.task.run))
            ++it;
        if (it == tasks_.end())
            return false;
        it->second.state = State::running;
        job = std::move(it->second.task.run);
    }
    // Entries are erased only when not running, so `it` stays valid across the run.
    job(&it->second.running);
    {
        std::lock_guard<std::mutex> lk(mutex_);
        Entry& e = it->second;
        if (e.running)
            tasks_.erase(it);  // finished: stop is not called
        else
            e.state = State::dropped;  // cancelled: its removal erases it and calls stop
    }
    // The run function (and what it holds) goes with `job`, outside the lock.
    return true;
}

void long_task::run() {
    worker_id_ = std::this_thread::get_id();
    while (!quit_) {
        osc::sleep_ms(kPollMs);
        run_once();
    }
}
