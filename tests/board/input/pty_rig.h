#pragma once
// A pseudo-terminal whose slave appears below a private root as one of the instrument's
// serial ports; the test plays the microcontroller on the master side.
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace osc::test {

class PtyPort {
public:
    PtyPort(TempRoot& root, const char* instrument_path) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        grantpt(master_);
        unlockpt(master_);
        std::filesystem::create_directories(root.host("/dev"));
        std::filesystem::create_symlink(ptsname(master_), root.host(instrument_path));
    }
    ~PtyPort() {
        if (master_ >= 0)
            close(master_);
    }
    void send(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        tcdrain(master_);
    }
    // Everything the instrument wrote so far (waits up to 200 ms for the first byte).
    std::vector<std::uint8_t> received() {
        std::vector<std::uint8_t> out;
        pollfd p{master_, POLLIN, 0};
        int wait = 200;
        while (poll(&p, 1, wait) > 0) {
            std::uint8_t buf[256];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
            wait = 20;
        }
        return out;
    }
    int fd() const { return master_; }

private:
    int master_ = -1;
};

} // namespace osc::test
