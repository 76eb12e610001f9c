#pragma once
// The board's 2048-byte I2C EEPROM: eight 256-byte blocks at slave 0x50 + block with a
// one-byte word address. Transfers are split at block boundaries (the chip wraps within
// a block) and every write waits until the chip acknowledges again after its write
// cycle; the device serialises its own transfers.
#include "platform/dev_i2c.h"

#include <cstdint>
#include <mutex>
#include <vector>

class dev_eeprom : public dev_i2c {
public:
    static constexpr const char* DEVICE_PATH = "/dev/i2c-1";
    static constexpr std::uint8_t BASE_SLAVE = 0x50;
    static constexpr std::uint32_t PAGE_SIZE = 256;
    static constexpr std::uint32_t SIZE = 2048;
    // Longest wait for the chip's write cycle.
    static constexpr std::int64_t WRITE_CYCLE_TIMEOUT_MS = 25;

    dev_eeprom(const char* path, std::uint8_t base_slave, std::uint32_t page_size,
               std::uint32_t size);

    bool addr_range_check(std::uint32_t end) override;
    std::uint16_t slave_addr(std::uint8_t base_slave, std::uint32_t addr) override;
    std::uint16_t word_addr(std::uint32_t addr) override;

    // 2 (read) / 1 (write) on success, -1 when a transfer failed, 0 when refused (device
    // not open, length 0 or over 2048, range). A failed read leaves dst untouched.
    int read(std::uint32_t addr, void* dst, std::uint32_t len);
    int write(std::uint32_t addr, const void* src, std::uint32_t len);

    std::uint32_t page_size() const { return page_size_; }
    std::uint32_t size() const { return size_; }

private:
    // Common refusals; the 16-bit start address, or -1.
    long check(std::uint32_t addr, std::uint32_t len, bool writing);
    bool wait_write_cycle(std::uint16_t slave, std::uint8_t word);

    std::vector<std::uint8_t> work_;
    std::uint32_t page_size_;
    std::uint32_t size_;
    std::mutex mtx_;
};

// Creates the process-wide device on "/dev/i2c-1" (always true; an open failure leaves a
// device that refuses every transfer).
bool create_dev_eeprom();
// The process-wide device, or null before create_dev_eeprom.
dev_eeprom* get_dev_eeprom();
// Drops the device (tests simulating a power cycle).
void dev_eeprom_reset_for_restart();
// Diagnostic: writes 0..15 at address 0 and prints them back.
void eeprom_test();
