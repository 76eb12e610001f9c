#pragma once
// The board's 2048-byte I2C EEPROM, kept in a file below the runtime root (0xFF when
// erased). Eight 256-byte blocks answer at slave addresses 0x50..0x57 with a one-byte word
// address; a transfer wraps within its block. After a write the chip runs its write cycle
// and acknowledges nothing until it has finished: on the simulated board the cycle is over
// at once unless a test gives it a length. Faults can be injected for tests.
#include "platform/i2c_transport.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class SimEeprom {
public:
    static constexpr std::uint32_t SIZE = 2048;
    static constexpr std::uint32_t BLOCK = 256;
    static constexpr std::uint16_t BASE_SLAVE = 0x50;
    static constexpr const char* FILE_PATH = "/sim/eeprom.bin";

    // One combined transfer addressed to this chip: the message count, or -1 with errno.
    int transfer(osc::I2cMsg* msgs, int count);

    // Faults: the next n transfers fail; reads touching [addr, addr + len) fail.
    void fail_next_transfers(int n);
    void fail_reads_in(std::uint32_t addr, std::uint32_t len);
    void clear_faults();
    // Power-on state: no write cycle running, word address 0 (faults stay).
    void power_on();
    void set_write_cycle_ms(std::int64_t ms) { write_cycle_ms_ = ms; }

    // The whole content (from the file; erased bytes when there is none).
    std::vector<std::uint8_t> contents();
    // Erases (0xFF) or overwrites the whole content.
    void fill(std::uint8_t byte);
    // Transfers seen so far (acknowledged or not).
    int transfers() const { return transfers_; }

private:
    std::string host_file() const;
    std::vector<std::uint8_t> load();
    // Whole image, replaced atomically (a missing or short file, fill).
    void store(const std::vector<std::uint8_t>& bytes);
    // Only the bytes of one block that differ from old, in place.
    void store_changes(const std::vector<std::uint8_t>& old, const std::vector<std::uint8_t>& bytes,
                       std::uint32_t block);

    std::mutex mtx_;
    int fail_next_ = 0;
    std::uint32_t fail_read_addr_ = 0;
    std::uint32_t fail_read_len_ = 0;
    std::int64_t write_cycle_ms_ = 0;
    std::int64_t busy_until_ns_ = 0;
    std::uint8_t pointer_ = 0; // current word address of the last block addressed
    int transfers_ = 0;
};
