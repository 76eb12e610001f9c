#pragma once
// An i2c-dev device: path, base slave address, number of word-address bytes and the
// combined-transfer messages. Devices with an address map derive from it.
#include "platform/i2c_transport.h"

#include <cstdint>

class dev_i2c {
public:
    static constexpr unsigned MSG_BUF_LEN = 2049; // word address + 2048 data bytes

    dev_i2c() = default;
    virtual ~dev_i2c();
    dev_i2c(const dev_i2c&) = delete;
    dev_i2c& operator=(const dev_i2c&) = delete;

    // Stores the fields and opens the device (instrument path, mapped below the runtime
    // root); 0, or -1 with "open eeprom" reported.
    int init(const char* path, std::uint8_t base_slave, std::uint8_t addr_bytes);

    // The base refuses every transfer (0 = not supported).
    virtual bool addr_range_check(std::uint32_t end) { return false; }
    virtual std::uint16_t slave_addr(std::uint8_t base_slave, std::uint32_t addr) { return 0; }
    virtual std::uint16_t word_addr(std::uint32_t addr) { return 0; }

    bool is_open() const { return fd_ >= 0; }

protected:
    const char* path_ = nullptr;
    std::uint8_t base_slave_ = 0;
    std::uint8_t addr_bytes_ = 0;
    int fd_ = -1;
    osc::I2cMsg msgs_[2] = {};
    int msg_count_ = 0;
};
