#pragma once
// What the VXI-11 transport tests share: a bounded wait for the server thread, the
// identification the test table answers, and a raw connection to the server.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "tests/plugins/scpi/vxi11/vxi11_test_client.h"

namespace {

// Waits (bounded) for the server thread to act on a closed connection.
inline bool eventually(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

constexpr const char* kIdn = "TEST,UNIT,0123456789,V1.00.0035\r\n";

struct RawSocket {
    explicit RawSocket(std::uint16_t port) : fd(vxi11_test::connect_raw(port)) {}
    ~RawSocket() {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};

} // namespace

