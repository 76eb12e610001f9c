#pragma once
// The simulated board's spidev nodes: each open handle remembers its node path and settings;
// transfers and writes go to the chip model attached for that path at the time of the call.
#include "platform/spi_device_transport.h"

#include <map>
#include <mutex>

namespace osc {

class SpiDeviceTransportSim : public SpiDeviceTransport {
public:
    int open(const std::string& path, bool read_write) override;
    void close(int h) override;
    int setting(int h, SpiDevSetting s, bool write, std::uint32_t* value) override;
    int transfer(int h, const SpiMessage& m) override;
    long write(int h, const std::uint8_t* data, std::size_t len) override;

private:
    struct Node {
        std::string path;
        std::uint32_t mode = 0;
        std::uint32_t bits = 8;
        std::uint32_t speed_hz = 500000;
    };
    // Copies the node's state; false for an unknown handle.
    bool node(int h, Node* out);

    std::mutex mtx_;
    std::map<int, Node> nodes_;
    int next_handle_ = 0x5100;
};

} // namespace osc
