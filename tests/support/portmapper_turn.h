#pragma once
// The portmapper holds one registration per RPC program for the whole machine, so suites that
// register the VXI-11 programs (the server alone, or the whole instrument) would replace and
// remove each other's registrations when they run at the same time (ctest -j, or several
// checkouts testing side by side). Such a suite holds a turn for as long as it is registered.
// A suite run by tests/support/private_net.py (OSC_PRIVATE_NET=1) has a network and a
// portmapper of its own: its turn is held at once, without the lock file.
#include "patience.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace osc::test {

class PortmapperTurn {
public:
    PortmapperTurn() {
        if (private_net()) {
            held_ = true;
            return;
        }
        fd_ = open("/tmp/osc-vxi11-portmapper.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
    }
    // Waits at most the ceiling of `limit` (patience.h) for the turn (another suite may hold it
    // for minutes); held() tells.
    explicit PortmapperTurn(std::chrono::milliseconds limit) {
        if (private_net()) {
            held_ = true;
            return;
        }
        fd_ = open("/tmp/osc-vxi11-portmapper.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        const auto end = std::chrono::steady_clock::now() + ceiling(limit);
        while (fd_ >= 0 && !(held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool held() const { return held_; }
    ~PortmapperTurn() {
        if (fd_ >= 0)
            close(fd_);
    }
    PortmapperTurn(const PortmapperTurn&) = delete;
    PortmapperTurn& operator=(const PortmapperTurn&) = delete;

private:
    static bool private_net() {
        const char* v = std::getenv("OSC_PRIVATE_NET");
        return v && std::strcmp(v, "1") == 0;
    }

    int fd_ = -1;
    bool held_ = false;
};

}  // namespace osc::test
