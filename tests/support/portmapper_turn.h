#pragma once
// The portmapper holds one registration per RPC program for the whole machine, so suites that
// register the VXI-11 programs (the server alone, or the whole instrument) would replace and
// remove each other's registrations when they run at the same time (ctest -j, or several
// checkouts testing side by side). Such a suite holds a turn for as long as it is registered.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace osc::test {

class PortmapperTurn {
public:
    PortmapperTurn() {
        fd_ = open("/tmp/osc-vxi11-portmapper.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            (void)!flock(fd_, LOCK_EX);
    }
    ~PortmapperTurn() {
        if (fd_ >= 0)
            close(fd_);
    }
    PortmapperTurn(const PortmapperTurn&) = delete;
    PortmapperTurn& operator=(const PortmapperTurn&) = delete;

private:
    int fd_ = -1;
};

}  // namespace osc::test
