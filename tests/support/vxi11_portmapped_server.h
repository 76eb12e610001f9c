#pragma once
// The VXI-11 server of this process registered with the machine's portmapper (started by
// scripts/start-portmapper.sh when none runs), served on its own thread, for suites that talk
// to it with real VISA clients (rpcinfo, lxi-tools, pyvisa-py). It holds the portmapper turn
// while registered and removes its registrations when stopped. A program that includes this
// links osc_scpi_vxi11.
#include "tests/support/portmapper_turn.h"
#include "plugins/scpi/scpi_app/vxi11_server.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace osc::test {

class PortmappedVxi11Server {
public:
    static bool portmapper_up() { return std::system("rpcinfo -p 127.0.0.1 >/dev/null 2>&1") == 0; }

    // False when no portmapper can run here or the server does not start; with a limit, also
    // when the portmapper turn is not had within it.
    bool start(std::chrono::milliseconds limit = std::chrono::milliseconds::max()) {
        turn_ = limit == std::chrono::milliseconds::max() ? std::make_unique<PortmapperTurn>()
                                                          : std::make_unique<PortmapperTurn>(limit);
        if (!turn_->held()) {
            turn_.reset();
            return false;
        }
        if (!portmapper_up()) {
            const char* src = std::getenv("OSC_TEST_SRC");
            const std::string script = std::string(src ? src : ".") + "/scripts/start-portmapper.sh";
            (void)!std::system(("bash " + script + " >/dev/null 2>&1").c_str());
        }
        if (!portmapper_up())
            return false;
        server_ = std::make_unique<Vxi11Server>();
        if (!server_->start(true)) {
            server_.reset();
            return false;
        }
        thread_ = std::thread([this] { server_->run(); });
        return true;
    }
    void stop() {
        if (server_) {
            server_->stop();
            thread_.join();
            server_.reset();
        }
        if (!turn_)
            return;
        // Leave no registration of ours behind.
        (void)!std::system("rpcinfo -d 395183 1 >/dev/null 2>&1; rpcinfo -d 395184 1 >/dev/null 2>&1; "
                           "rpcinfo -d 395185 1 >/dev/null 2>&1");
        turn_.reset();
    }
    ~PortmappedVxi11Server() { stop(); }

    Vxi11Server* server() { return server_.get(); }

private:
    std::unique_ptr<PortmapperTurn> turn_;
    std::unique_ptr<Vxi11Server> server_;
    std::thread thread_;
};

} // namespace osc::test
