#pragma once
// A microcontroller's ROM serial bootloader on a pseudo-terminal. The host opens the slave
// through the board's device path (a link below the runtime root) and resets the
// microcontroller through two simulated GPIO lines: when nRST is written high while BOOT0 reads
// 1 the bootloader runs, otherwise the application runs and the line is ignored. Resets are
// noticed from the writes to the value files themselves, so no wait of the host is needed.
//
// Protocol: synchronisation byte 0x7F, then commands as a byte and its complement, answered
// with ACK 0x79 or NACK 0x1F: Get 0x00, Get Version 0x01, Get ID 0x02, Read Memory 0x11, Write
// Memory 0x31, Erase 0x43 (global or by pages). Addresses carry an XOR checksum; data blocks
// carry the XOR of their count byte and data. A bad checksum or an address outside the flash
// is refused with NACK.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace osc::sim {

class RomBootloaderSim {
  public:
    struct Config {
        std::string tty_path = "/dev/ttyS4"; // instrument path of the link
        int boot0_pin = 65;
        int nrst_pin = 66;
        std::uint32_t flash_base = 0x08000000;
        std::uint32_t flash_size = 64 * 1024;
        std::uint32_t page_size = 1024;
        std::uint16_t product_id = 0x0440; // a part with 64 KiB of flash
        std::uint8_t version = 0x31;
    };
    struct Faults {
        bool silent = false; // answers nothing at all
        int nack_block = -1; // refuses the data of the write at flash_base + 256 * nack_block
        int nack_times = -1; // how often it refuses that block (-1: always)
        int late_ms = 0;     // every answer comes this much later
    };

    explicit RomBootloaderSim(Config cfg);
    ~RomBootloaderSim();
    RomBootloaderSim(const RomBootloaderSim&) = delete;
    RomBootloaderSim& operator=(const RomBootloaderSim&) = delete;

    // Opens the pseudo-terminal, links the device path to it and starts answering.
    bool start();
    void stop();

    void set_faults(const Faults& f);
    // Flash content (erased bytes read 0xFF).
    std::vector<std::uint8_t> flash() const;
    void set_flash(const std::vector<std::uint8_t>& content);
    // Accepted writes, in order, with the bytes as they came on the line.
    struct WrittenBlock {
        std::uint32_t address;
        std::vector<std::uint8_t> data;
    };
    std::vector<WrittenBlock> written_blocks() const;
    int global_erases() const;
    bool in_bootloader() const;
    // Host path of the pseudo-terminal's slave.
    std::string slave_name() const;

  private:
    enum class Mode { held, application, bootloader };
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
        erase_checksum
    };

    void run();
    void check_reset();
    int read_level(int pin) const;
    void on_byte(std::uint8_t b);
    void on_command(std::uint8_t cmd);
    void on_address_complete();
    void answer(std::initializer_list<std::uint8_t> bytes);
    void answer(const std::vector<std::uint8_t>& bytes);
    void flush_due();
    bool range_ok(std::uint32_t addr, std::uint32_t len) const;

    Config cfg_;
    int master_ = -1;
    int slave_ = -1;
    int inotify_ = -1;
    int wake_[2] = {-1, -1};
    std::string slave_name_;
    std::thread thread_;
    std::atomic<bool> running_{false};

    mutable std::mutex mtx_;
    Faults faults_;
    int nacks_given_ = 0;
    std::vector<std::uint8_t> flash_;
    std::vector<WrittenBlock> written_;
    int global_erases_ = 0;
    std::atomic<Mode> mode_{Mode::application};

    // Protocol state (thread only).
    State state_ = State::unsynced;
    std::uint8_t cmd_ = 0;
    std::vector<std::uint8_t> buf_;
    std::uint32_t addr_ = 0;
    unsigned count_ = 0;
    struct Pending {
        std::int64_t due_ms;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Pending> pending_;
};

} // namespace osc::sim
