#pragma once
// The mode dispatcher of the acquisition thread: each run executes the handler of the
// requested mode once, then the mode falls back to 0 (the main iteration). Mode 1 is the
// calibration handler, mode 2 the upgrade handler; keys 3..5 are accepted, nothing uses them.
//
// Any thread requests a mode with set_task; the request is an atomic that run exchanges for
// 0, so a request never waits behind a running handler and a second request before the next
// run replaces the first. The dispatcher's mutex guards the handler list and is held while a
// handler runs: it comes first in the lock order, before "mtxMainThread". UI code reaches the
// dispatcher only through set_task.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class ModeDispatcher {
public:
    using Handler = bool (*)(void* argument);
    static constexpr int kModeCount = 6;

    // Appends {handler, mode}; false with "task_register failed\n" for a null handler or a
    // mode outside 0..5.
    bool task_register(Handler handler, int mode);
    // Deletes the first entry of that mode (true also when none matched); false with
    // "task_remove failed\n" for a mode above 5.
    bool task_remove(int mode);
    // Requests a mode for the next run; false with "set_task failed\n" above 5.
    bool set_task(int mode);
    bool clear_task();
    // Runs the requested mode's handler once; false when it has none.
    bool run(void* argument);
    int requested_mode() const { return mode_.load(); }

private:
    struct Entry {
        Handler handler;
        int mode;
    };
    std::atomic<int> mode_{0};
    std::mutex mtx_;
    std::vector<Entry> list_;
};

// Creates the dispatcher and registers the main iteration (0), calibration (1) and upgrade
// (2); true when all three registrations succeeded. The main iteration asks the acquisition
// core itself (mso_acquire_hooks.h): nothing is connected for it here.
bool create_mode_dispatcher();
ModeDispatcher* get_mode_dispatcher();

// The calibration and upgrade handlers belong to their own subsystems, which install them
// here when they are created; until then a request for that mode logs that no handler is
// installed and returns false. The dispatcher's entries for modes 1 and 2 call them.
void set_calibration_handler(ModeDispatcher::Handler handler);
void set_upgrade_handler(ModeDispatcher::Handler handler);
