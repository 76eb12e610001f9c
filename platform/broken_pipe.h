#pragma once
// A write to a peer that went away (a socket or pipe closed at the other end) fails with EPIPE
// for the writer to handle, instead of ending the whole process with SIGPIPE. A handler that
// someone installed on purpose is left alone.
#include <csignal>

inline void fail_writes_to_broken_pipes() {
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    }
}
