#include "platform/fpga_transport.h"

#include "platform/fpga_transport_linux.h"
#include "platform/fpga_transport_sim.h"

#include <atomic>

namespace osc {
namespace {

std::atomic<FpgaTransport*> g_override{nullptr};
std::atomic<FpgaDevicePort*> g_port{nullptr};

FpgaTransport& board_transport() {
#ifdef OSC_BOARD_HW
    static FpgaTransportLinux backend;
#else
    static FpgaTransportSim backend;
#endif
    return backend;
}

} // namespace

FpgaTransport& fpga_transport() {
    FpgaTransport* t = g_override.load();
    return t ? *t : board_transport();
}

void set_fpga_transport(FpgaTransport* t) { g_override.store(t); }

void set_sim_fpga_port(FpgaDevicePort* port) { g_port.store(port); }

FpgaDevicePort* sim_fpga_port() { return g_port.load(); }

} // namespace osc
