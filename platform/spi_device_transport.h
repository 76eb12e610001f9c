#pragma once
// The seam of the spidev character devices that the front-end chips sit on (clock chip,
// offset converters, amplifiers, relay shift register). The chip drivers keep their words,
// tables and send rules; they reach a device only through these calls. The real board backend
// opens the node and issues the spidev ioctls; the simulated one routes each node path to the
// chip model attached for it (set_sim_spi_chip), and a node without a model is missing.
#include <cstddef>
#include <cstdint>
#include <string>

namespace osc {

enum class SpiDevSetting : std::uint8_t { mode, mode32, bits_per_word, max_speed_hz };

// One request of a full-duplex transfer (one SPI_IOC_MESSAGE(1)). speed_hz and bits_per_word
// 0 mean the device's own settings.
struct SpiMessage {
    const std::uint8_t* tx = nullptr;
    std::uint8_t* rx = nullptr;  // may be null: nothing is received
    std::uint32_t len = 0;
    std::uint32_t speed_hz = 0;
    std::uint8_t bits_per_word = 0;
    std::uint16_t delay_us = 0;
    bool cs_change = false;
};

class SpiDeviceTransport {
public:
    virtual ~SpiDeviceTransport() = default;
    // Opens a node by its instrument path; read_write false opens it write-only.
    // Handle >= 0, or -1 with errno set.
    virtual int open(const std::string& path, bool read_write) = 0;
    virtual void close(int h) = 0;
    // Writes (write true) or reads back one device setting; < 0 on failure.
    virtual int setting(int h, SpiDevSetting s, bool write, std::uint32_t* value) = 0;
    // One transfer request; the ioctl's result: the byte count on success, < 0 on failure.
    virtual int transfer(int h, const SpiMessage& m) = 0;
    // Plain write(2) of the bytes; their count or < 0.
    virtual long write(int h, const std::uint8_t* data, std::size_t len) = 0;
};

// The backend of the board this program was built for. Tests may install another.
SpiDeviceTransport& spi_device_transport();
void set_spi_device_transport(SpiDeviceTransport* t);  // nullptr: the board's own backend

// A chip model of the simulated board, served one node path.
class SpiChipPort {
public:
    virtual ~SpiChipPort() = default;
    // One transfer request with the settings the node holds at that moment (mode and the
    // node's maximum speed). rx may be null. Returns the ioctl's result.
    virtual int spi_transfer(const SpiMessage& m, std::uint32_t mode, std::uint32_t node_speed_hz) = 0;
    // A plain write of bytes; their count, or < 0.
    virtual long spi_write(const std::uint8_t* data, std::size_t len, std::uint32_t mode) = 0;
    // What the node reads back for a mode just written (a chip may refuse some bits).
    virtual std::uint32_t mode_readback(std::uint32_t written) { return written; }
};

// Attaches (port non-null) or detaches the model of one node path ("/dev/spidev0.7").
void set_sim_spi_chip(const std::string& path, SpiChipPort* port);
SpiChipPort* sim_spi_chip(const std::string& path);

} // namespace osc
