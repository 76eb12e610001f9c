#include "platform/spi_device_transport.h"

#include "platform/spi_device_transport_linux.h"
#include "platform/spi_device_transport_sim.h"

#include <atomic>
#include <map>
#include <mutex>

namespace osc {
namespace {

std::atomic<SpiDeviceTransport*> g_override{nullptr};

std::mutex& chips_mtx() {
    static std::mutex m;
    return m;
}
std::map<std::string, SpiChipPort*>& chips() {
    static std::map<std::string, SpiChipPort*> c;
    return c;
}

SpiDeviceTransport& board_transport() {
    // The simulated nodes look their chips up in the registry: it is built first, so it is
    // destroyed after the transport at exit.
    chips_mtx();
    chips();
#ifdef OSC_BOARD_HW
    static SpiDeviceTransportLinux backend;
#else
    static SpiDeviceTransportSim backend;
#endif
    return backend;
}

} // namespace

SpiDeviceTransport& spi_device_transport() {
    SpiDeviceTransport* t = g_override.load();
    return t ? *t : board_transport();
}

void set_spi_device_transport(SpiDeviceTransport* t) { g_override.store(t); }

void set_sim_spi_chip(const std::string& path, SpiChipPort* port) {
    std::lock_guard<std::mutex> lk(chips_mtx());
    if (port)
        chips()[path] = port;
    else
        chips().erase(path);
}

SpiChipPort* sim_spi_chip(const std::string& path) {
    std::lock_guard<std::mutex> lk(chips_mtx());
    auto it = chips().find(path);
    return it == chips().end() ? nullptr : it->second;
}

} // namespace osc
