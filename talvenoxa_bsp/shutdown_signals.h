#pragma once
// The orderly end of the instrument on SIGINT or SIGTERM (Ctrl-C in the terminal, a service
// manager stopping it): the work in progress finishes under the instrument's own locks, the
// console is flushed, and the process ends with status 0.

// Blocks SIGINT and SIGTERM in the calling thread and in every thread started after it, and
// starts the thread that waits for them. Call on the main thread before any other thread
// exists.
void install_shutdown_on_signals();

// The shutdown itself (what the waiting thread runs when a signal arrives), apart from the
// final exit: takes "mtxMainThread" then "mtx_lvgl" (each for at most `wait_ms`, so an
// iteration or a UI pass ends first and no setting is written half way), reports the signal
// on standard error and flushes both console streams. Returns with both locks held when it
// got them.
void shutdown_in_order(int signal_number, long wait_ms);
