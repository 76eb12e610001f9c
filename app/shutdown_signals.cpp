#include "app/shutdown_signals.h"

#include "base/global_mutexes.h"
#include "platform/command_runner.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr long kLockWaitMs = 2000;
// Saves in flight on the simulated board take well under a second; a stuck medium is given up.
constexpr long kFinishWaitMs = 20000;
// The board's commands end within a second or two even on a busy machine; a hung one is left.
constexpr long kCommandWaitMs = 10000;

// The work is set on the main thread after the waiting thread has started (a signal may come
// at any time of the start-up): it is set and read under this mutex, and the shutdown runs a
// copy without it.
std::mutex& work_mtx() {
    static std::mutex m;
    return m;
}

sigset_t shutdown_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void* wait_for_shutdown(void*) {
    const sigset_t set = shutdown_signals();
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    shutdown_in_order(sig, kLockWaitMs, kFinishWaitMs, kCommandWaitMs);
    // The worker threads never end on their own, so the process ends here; the objects
    // they still use stay alive until then.
    _exit(0);
}

} // namespace

ShutdownWork& shutdown_work() {
    static ShutdownWork w;
    return w;
}

void set_shutdown_work(ShutdownWork work) {
    std::lock_guard<std::mutex> g(work_mtx());
    shutdown_work() = std::move(work);
}

void shutdown_in_order(int signal_number, long wait_ms, long finish_ms, long command_ms) {
    std::function<void()> stop;
    std::function<bool(long)> finish;
    {
        std::lock_guard<std::mutex> g(work_mtx());
        stop = shutdown_work().stop;
        finish = shutdown_work().finish;
    }
    // Long work ends at its next step and gives the locks back meanwhile.
    if (stop)
        stop();
    // Before the locks: the work to finish may need them (a waveform save reads the record
    // under "mtxMainThread").
    const bool finished = !finish || finish(finish_ms);
    // Lock order as everywhere: "mtxMainThread" before "mtx_lvgl".
    const bool main_held = mtxMainThread.timed_lock(wait_ms);
    const bool ui_held = mtx_lvgl.timed_lock(wait_ms);
    // After the locks: a worker that holds one may still run a command on its way to giving it
    // back, and from here on no command starts.
    const bool commands_ended = osc::end_commands(command_ms);
    std::fprintf(stderr, "oscillograph: %s, shutting down%s%s%s\n", strsignal(signal_number),
                 main_held && ui_held ? "" : " (a worker did not finish in time)",
                 finished ? "" : " (an acknowledged save did not finish in time)",
                 commands_ended ? "" : " (a command did not end in time)");
    std::fflush(stdout);
    std::fflush(stderr);
}

void install_shutdown_on_signals() {
    const sigset_t set = shutdown_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_t t;
    if (pthread_create(&t, nullptr, wait_for_shutdown, nullptr) == 0)
        pthread_detach(t);
    else
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // no waiter: the signals end it as before
}
