#pragma once
// The ROM serial bootloader of a microcontroller as bytes in and bytes out, without any line:
// a model that owns the serial line (RomBootloaderSim, or a part's own simulator that also
// runs its application) feeds it the host's bytes while the part is in its bootloader.
//
// Protocol: synchronisation byte 0x7F, then commands as a byte and its complement, answered
// with ACK 0x79 or NACK 0x1F: Get 0x00, Get Version 0x01, Get ID 0x02, Read Memory 0x11, Write
// Memory 0x31, Erase 0x43 (global or by pages), or instead of Erase the Extended Erase 0x44
// (two-byte page numbers; 0xFFFF mass erase) that parts with larger flash offer. Addresses
// carry an XOR checksum; data blocks carry the XOR of their count byte and data. A bad
// checksum, an address outside the flash or a command the part does not offer is refused
// with NACK.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace osc::sim {

class RomBootloaderProtocol {
  public:
    struct Config {
        std::uint32_t flash_base = 0x08000000;
        std::uint32_t flash_size = 64 * 1024;
        std::uint32_t page_size = 1024;
        std::uint16_t product_id = 0x0440; // a part with 64 KiB of flash
        std::uint8_t version = 0x31;
        bool extended_erase = false; // offers Extended Erase 0x44 instead of Erase 0x43
    };
    struct WrittenBlock {
        std::uint32_t address;
        std::vector<std::uint8_t> data; // as it came on the line
    };

    explicit RomBootloaderProtocol(Config cfg);

    // The part was reset: it waits for the synchronisation byte again.
    void reset();
    // One byte from the host; the answer, if any, is appended to out.
    void on_byte(std::uint8_t b, std::vector<std::uint8_t>& out);

    // Refuses the data of the write at flash_base + 256 * block, `times` times (-1: always;
    // block -1: never).
    void set_refused_block(int block, int times);
    // Switches between Erase and Extended Erase (as Config::extended_erase).
    void set_extended_erase(bool on);
    // The command codes Get lists.
    std::vector<std::uint8_t> commands() const;

    // Flash content (erased bytes read 0xFF).
    std::vector<std::uint8_t> flash() const;
    void set_flash(const std::vector<std::uint8_t>& content);
    // Accepted writes, in order.
    std::vector<WrittenBlock> written_blocks() const;
    size_t written_count() const;
    int global_erases() const;

  private:
    enum class State {
        unsynced,
        command,
        complement,
        address,
        read_length,
        write_count,
        write_data,
        write_checksum,
        erase_count,
        erase_global,
        erase_pages,
        erase_checksum,
        ext_erase_count,
        ext_erase_pages,
    };

    void on_command(std::uint8_t cmd, std::vector<std::uint8_t>& out);
    void on_address_complete(std::vector<std::uint8_t>& out);
    bool range_ok(std::uint32_t addr, std::uint32_t len) const;

    void ext_erase_done(std::vector<std::uint8_t>& out);

    const Config cfg_;
    std::atomic<bool> extended_erase_;
    // Protocol state: touched only by the feeding thread.
    State state_ = State::unsynced;
    std::uint8_t cmd_ = 0;
    std::vector<std::uint8_t> buf_;
    std::uint32_t addr_ = 0;
    unsigned count_ = 0;

    // Memory and records, read by observers on other threads.
    mutable std::mutex mtx_;
    std::vector<std::uint8_t> flash_;
    std::vector<WrittenBlock> written_;
    int global_erases_ = 0;
    int refused_block_ = -1;
    int refused_times_ = -1;
    int refusals_ = 0;
};

} // namespace osc::sim
