#include "platform/fpga_transport_sim.h"

#include "platform/sys_path.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace osc {

int FpgaTransportSim::spi_open(const std::string&) {
    if (!sim_fpga_port()) {
        errno = ENOENT;
        return -1;
    }
    return kSpiHandle;
}

int FpgaTransportSim::spi_setting(int h, SpiSetting s, bool write, std::uint32_t* value) {
    if (h != kSpiHandle || !value)
        return -1;
    std::lock_guard<std::mutex> lk(mtx_);
    std::uint32_t& slot = spi_settings_[static_cast<int>(s)];
    if (write)
        slot = *value;
    else
        *value = slot;
    return 0;
}

int FpgaTransportSim::spi_transfer(int h, const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir dir) {
    FpgaDevicePort* port = sim_fpga_port();
    if (h != kSpiHandle || !port) {
        errno = h == kSpiHandle ? ENODEV : EBADF;
        return -1;
    }
    port->spi_frame(tx, rx, dir);
    return 4;
}

int FpgaTransportSim::bulk_open(const std::string&) {
    if (!sim_fpga_port()) {
        errno = ENOENT;
        return -1;
    }
    return kBulkHandle;
}

const std::uint8_t* FpgaTransportSim::bulk_map(int h, std::size_t length) {
    if (h != kBulkHandle || length != kBulkMappingSize)
        return nullptr;
    std::lock_guard<std::mutex> lk(mtx_);
    if (!mapping_)
        mapping_ = std::make_unique<std::uint8_t[]>(kBulkMappingSize);
    return mapping_.get();
}

void FpgaTransportSim::bulk_unmap(const std::uint8_t*, std::size_t) {}

int FpgaTransportSim::bulk_request(int h, unsigned long request, BulkReader* record) {
    FpgaDevicePort* port = sim_fpga_port();
    if (h != kBulkHandle || !port || !record) {
        errno = ENODEV;
        return -1;
    }
    if (request == kBulkAskChunk)
        return port->bulk_request(record->total, record->chunk);
    if (request == kBulkBytesReady) {
        std::lock_guard<std::mutex> lk(mtx_);
        if (!mapping_)
            return -1;
        return port->bulk_fetch(mapping_.get(), kBulkMappingSize);
    }
    errno = EINVAL;
    return -1;
}

void FpgaTransportSim::bulk_close(int) {}

int FpgaTransportSim::irq_open(const std::string& path) {
    // Read side only: a descriptor that also writes would get a second SIGIO each time the
    // handler drains the line.
    return ::open(sys_path(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace osc
