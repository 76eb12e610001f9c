// The instrument's VXI-11 server on its own thread for the benchmarks, started once per program
// after the benchmark's own preparation (command tables, instrument state).
#pragma once

#include <thread>

#include "plugins/scpi/scpi_app/vxi11_server.h"

struct BenchVxi11Server {
    Vxi11Server server;
    std::thread thread;
    bool ok = false;
    explicit BenchVxi11Server(void (*prepare)()) {
        prepare();
        ok = server.start(false);
        if (ok)
            thread = std::thread([this] { server.run(); });
    }
    ~BenchVxi11Server() {
        if (ok) {
            server.stop();
            thread.join();
        }
    }
};
