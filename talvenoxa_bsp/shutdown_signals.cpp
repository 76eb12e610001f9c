#include "shutdown_signals.h"

#include "global_mutexes.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr long kLockWaitMs = 2000;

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
    shutdown_in_order(sig, kLockWaitMs);
    // The worker threads never end on their own, so the process ends here; the objects
    // they still use stay alive until then.
    _exit(0);
}

} // namespace

void shutdown_in_order(int signal_number, long wait_ms) {
    // Lock order as everywhere: "mtxMainThread" before "mtx_lvgl".
    const bool main_held = mtxMainThread.timed_lock(wait_ms);
    const bool ui_held = mtx_lvgl.timed_lock(wait_ms);
    std::fprintf(stderr, "oscillograph: %s, shutting down%s\n", strsignal(signal_number),
                 main_held && ui_held ? "" : " (a worker did not finish in time)");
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
