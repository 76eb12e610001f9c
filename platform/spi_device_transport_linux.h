#pragma once
// The real board's spidev nodes: open, the setting ioctls, SPI_IOC_MESSAGE(1) and write(2).
#include "platform/spi_device_transport.h"

namespace osc {

class SpiDeviceTransportLinux : public SpiDeviceTransport {
public:
    int open(const std::string& path, bool read_write) override;
    void close(int h) override;
    int setting(int h, SpiDevSetting s, bool write, std::uint32_t* value) override;
    int transfer(int h, const SpiMessage& m) override;
    long write(int h, const std::uint8_t* data, std::size_t len) override;
};

} // namespace osc
