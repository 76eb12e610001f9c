#pragma once
// The simulated board's FPGA devices: register frames and bulk requests go to the simulated
// FPGA attached as the device port; the interrupt line is a FIFO below the runtime root that
// the simulated FPGA writes its status bytes into.
#include "platform/fpga_transport.h"

#include <memory>
#include <mutex>

namespace osc {

class FpgaTransportSim : public FpgaTransport {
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

    static constexpr int kSpiHandle = 0x5f08;
    static constexpr int kBulkHandle = 0x5f0e;

private:
    std::mutex mtx_;
    std::unique_ptr<std::uint8_t[]> mapping_;
    std::uint32_t spi_settings_[3] = {};
};

} // namespace osc
