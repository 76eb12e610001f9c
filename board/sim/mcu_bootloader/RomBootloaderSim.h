#pragma once
// A microcontroller's ROM serial bootloader on a pseudo-terminal. The host opens the slave
// through the board's device path (a link below the runtime root) and resets the
// microcontroller through two simulated GPIO lines: when nRST is written high while BOOT0 reads
// 1 the bootloader runs, otherwise the application runs and the line is ignored. Resets are
// noticed from the writes to the value files themselves, so no wait of the host is needed.
// What the bootloader answers is RomBootloaderProtocol's; this class is the line around it.
#include "board/sim/mcu_bootloader/RomBootloaderProtocol.h"

#include <atomic>
#include <condition_variable>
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
        RomBootloaderProtocol::Config part;
        // Instrument path of a file whose words set the faults at every reset (see
        // faults_from_text); empty: faults only through set_faults.
        std::string fault_file;
    };
    struct Faults {
        bool silent = false; // answers nothing at all
        int nack_block = -1; // refuses the data of the write at flash_base + 256 * nack_block
        int nack_times = -1; // how often it refuses that block (-1: always)
        int late_ms = 0;     // every answer comes this much later
        int stop_after_blocks = -1; // falls silent once this many blocks were written (-1: never)
        bool extended_erase = false; // offers Extended Erase instead of Erase
    };
    // Faults from words: "silent", "nack-block N [times]", "late N", "stop-after N",
    // "extended-erase"; unknown words are ignored.
    static Faults faults_from_text(const std::string& text);
    using WrittenBlock = RomBootloaderProtocol::WrittenBlock;

    explicit RomBootloaderSim(Config cfg);
    ~RomBootloaderSim();
    RomBootloaderSim(const RomBootloaderSim&) = delete;
    RomBootloaderSim& operator=(const RomBootloaderSim&) = delete;

    // Opens the pseudo-terminal, links the device path to it and starts answering.
    bool start();
    void stop();

    // Answers still on their way under the old faults are dropped.
    void set_faults(const Faults& f);
    // The part's application talking on the line (a key panel sends its key reports), whatever
    // the host is doing: the bytes go out at once.
    void application_sends(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> flash() const { return part_.flash(); }
    void set_flash(const std::vector<std::uint8_t>& content) { part_.set_flash(content); }
    std::vector<WrittenBlock> written_blocks() const { return part_.written_blocks(); }
    int global_erases() const { return part_.global_erases(); }
    // The mode after every reset written so far: the thread is let catch up with the lines
    // first, so a reset the host has just written is never missed.
    bool in_bootloader() const;
    // Host path of the pseudo-terminal's slave.
    std::string slave_name() const;

  private:
    enum class Mode { held, application, bootloader };

    void run();
    void drain_gpio_events();
    void check_reset();
    void read_fault_file();
    int read_level(int pin) const;
    void send(std::vector<std::uint8_t> bytes);
    void flush_due();
    void write_line(const std::vector<std::uint8_t>& bytes);
    int next_due_timeout() const;
    void catch_up() const;
    void serve_catch_up();

    const Config cfg_;
    RomBootloaderProtocol part_;
    int master_ = -1;
    int slave_ = -1;
    int inotify_ = -1;
    int wake_[2] = {-1, -1};
    std::string slave_name_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<Mode> mode_{Mode::application};

    // Requests of observers to catch up with the lines, and how far the thread has served them.
    mutable std::mutex catch_up_mtx_;
    mutable std::condition_variable catch_up_cv_;
    mutable std::uint64_t catch_up_asked_ = 0;
    std::uint64_t catch_up_done_ = 0;

    // Faults and the answers on their way, which a change of faults drops.
    mutable std::mutex faults_mtx_;
    Faults faults_;
    size_t written_at_faults_ = 0; // blocks written when the faults were set
    std::string fault_text_;       // of the fault file as last read
    struct Pending {
        std::int64_t due_ms;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Pending> pending_;
};

} // namespace osc::sim
