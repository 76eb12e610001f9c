#pragma once
// A SPI node opened for full-duplex transfers; one object per configuration step, closed by
// its destructor.
#include <cstdint>
#include <string>

class spiDriver {
public:
    virtual ~spiDriver() = default;
    spiDriver(const spiDriver&) = delete;
    spiDriver& operator=(const spiDriver&) = delete;

    static constexpr std::uint32_t kChunk = 4096;

    // A node of the board's SPI driver, not yet opened; the caller owns it.
    static spiDriver* create();

    // Opens the node write-only and sets its mode; callers test get_fd().
    virtual void init(const std::string& path, std::uint32_t mode) = 0;
    virtual void set_mode(std::uint32_t mode) = 0;
    virtual int get_fd() const = 0;
    // Sends length bytes in requests of at most kChunk bytes; rx, when not null, receives
    // as many. 0 when every request went out (or there was nothing to send: tx null, length
    // 0); -1 when the node is not open or a request failed (the rest is not sent).
    virtual int transfer(const std::uint8_t* tx, std::uint8_t* rx, std::uint32_t length, std::uint32_t speed_hz) = 0;

protected:
    spiDriver() = default;
};
