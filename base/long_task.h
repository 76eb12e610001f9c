#pragma once
// One background worker for jobs too long for the UI or the acquisition thread (saving
// waveforms and search results, joining a Wi-Fi network, DHCP, looking for an upgrade package
// on a USB stick, re-applying a zoom time). A job is a named task of a run function and a stop
// function; the worker runs one task at a time, in name order (not order of addition), and
// forgets a task once its run has returned.
//
// Each task has its own running flag, handed to its run function, which polls it and returns
// soon after it turns false. Removing a task that waits in the queue erases it at once and
// calls its stop; removing the running task clears its flag and waits up to about 2.1 s
// (21 waits of 100 ms on the monotonic clock) for the run to return, then calls stop and
// erases it. A run that ignores its flag outlasts that wait: the removal gives up without
// calling stop, and the task, once its run returns, keeps its entry (without a run) until the
// next removal of that name calls stop and erases it.
//
// The map's mutex is never held while a run function executes: adding and removing never
// wait for a run, except a removal of the running task itself.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct long_task_item {
    std::function<void(std::atomic<bool>* running)> run;
    std::function<void()> stop;
    std::uint8_t tag = 0;  // carried with the task, not interpreted by the worker
};

class long_task {
public:
    // The program's worker; the first call creates it and starts its thread.
    static long_task& get_instance();

    // A worker without a thread (tests drive run_once); start_worker() starts the loop.
    long_task() = default;
    ~long_task();
    long_task(const long_task&) = delete;
    long_task& operator=(const long_task&) = delete;

    // False when a task of that name exists (the given task is left untouched).
    bool add_task(const std::string& name, long_task_item task);
    // Cancels and removes the named task (see above). Nothing happens for an absent name.
    void remove_task(const std::string& name);

    // The worker loop: every 100 ms, one task.
    void run();
    // Runs the first queued task in name order, if any; true when one ran.
    bool run_once();
    void start_worker();

    bool contains(const std::string& name);
    std::thread::id worker_id() const { return worker_id_; }

private:
    enum class State { queued, running, dropped };
    struct Entry {
        long_task_item task;
        std::atomic<bool> running{true};
        State state = State::queued;
    };

    std::mutex mutex_;
    std::map<std::string, Entry> tasks_;
    std::thread worker_;
    std::thread::id worker_id_{};
    std::atomic<bool> quit_{false};
};
