#pragma once
// The real board's FPGA devices: spidev ioctls, the bulk driver's mapping and requests, and
// the interrupt driver's node.
#include "platform/fpga_transport.h"

namespace osc {

class FpgaTransportLinux : public FpgaTransport {
public:
    int spi_open(const std::string& path) override;
    int spi_setting(int h, SpiSetting s, bool write, std::uint32_t* value) override;
    int spi_transfer(int h, const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir dir) override;
    int bulk_open(const std::string& path) override;
    const std::uint8_t* bulk_map(int h, std::size_t length) override;
    void bulk_unmap(const std::uint8_t* mapping, std::size_t length) override;
    int bulk_request(int h, unsigned long request, BulkReader* record) override;
    void bulk_close(int h) override;
    int irq_open(const std::string& path) override;
};

} // namespace osc
