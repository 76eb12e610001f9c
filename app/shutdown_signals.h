#pragma once
#include "runtime_utils/hook_members.h"

#include <functional>

// The orderly end of the instrument on SIGINT or SIGTERM (Ctrl-C in the terminal, a service
// manager stopping it): the work in progress finishes under the instrument's own locks, the
// console is flushed, and the process ends with status 0.

// Blocks SIGINT and SIGTERM in the calling thread and in every thread started after it, and
// starts the thread that waits for them. Call on the main thread before any other thread
// exists.
void install_shutdown_on_signals();

// The work in progress the shutdown deals with, filled whole by program_shutdown_work()
// (app/shutdown_work.cpp) once the objects it reaches exist. Empty, there is none.
struct ShutdownWork {
    // Work stopped first, in order and without waiting for its end (a calibration that would
    // hold "mtxMainThread" for minutes): asks it to stop.
    std::function<void()> stop;
    // Work finished before the locks are taken (saves acknowledged to a client): gets the time
    // it may take and answers whether everything finished within it.
    std::function<bool(long wait_ms)> finish;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = ShutdownWork;
        OSC_FILLS(stop);
        OSC_FILLS(finish);
    }
};
void set_shutdown_work(ShutdownWork work);
// The work set last, in place (the hook list describes it).
ShutdownWork& shutdown_work();

// The shutdown itself (what the waiting thread runs when a signal arrives), apart from the
// final exit: stops the work to stop, finishes the work set above (for at most `finish_ms`),
// then takes "mtxMainThread" then "mtx_lvgl" (each for at most `wait_ms`, so an
// iteration or a UI pass ends first and no setting is written half way), ends the commands
// (none starts any more; the running ones are waited for, at most `command_ms`, so the
// process leaves none behind), reports the signal on standard error and flushes both console
// streams. Returns with both locks held when it got them.
void shutdown_in_order(int signal_number, long wait_ms, long finish_ms = 0, long command_ms = 0);
