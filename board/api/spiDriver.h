#pragma once
// A spidev node opened for full-duplex transfers; one object per configuration step, closed
// by its destructor.
#include <cstdint>
#include <string>

class spiDriver {
public:
    spiDriver() = default;
    virtual ~spiDriver();
    spiDriver(const spiDriver&) = delete;
    spiDriver& operator=(const spiDriver&) = delete;

    static constexpr std::uint32_t kChunk = 4096;

    // Opens the node write-only and sets its mode; callers test get_fd().
    void init(const std::string& path, std::uint32_t mode);
    void set_mode(std::uint32_t mode);
    int get_fd() const { return fd; }
    // Sends length bytes in requests of at most kChunk bytes; rx, when not null, receives
    // as many. 0 when every request went out (or there was nothing to send: tx null, length
    // 0); -1 when the node is not open or a request failed (the rest is not sent).
    int transfer(const std::uint8_t* tx, std::uint8_t* rx, std::uint32_t length, std::uint32_t speed_hz);

private:
    int fd = -1;
};
