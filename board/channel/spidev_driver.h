#pragma once
// The SPI node on a spidev device: its ioctls go through the board's SPI transport (served by
// the simulated board here).
#include "board/api/spiDriver.h"

class spidev_driver : public spiDriver {
public:
    spidev_driver() = default;
    ~spidev_driver() override;

    void init(const std::string& path, std::uint32_t mode) override;
    void set_mode(std::uint32_t mode) override;
    int get_fd() const override { return fd; }
    int transfer(const std::uint8_t* tx, std::uint8_t* rx, std::uint32_t length, std::uint32_t speed_hz) override;

private:
    int fd = -1;
};
