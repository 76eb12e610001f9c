#pragma once
// The application's end of the serial link to the power-board microcontroller, which switches
// the supply, watches the power button and the mains, and talks short ASCII commands at
// 19200 8N1 on "/dev/ttyS1".
//
// A reader thread turns the board's messages into actions:
//  - "power on": answered with three "power on\n", once in the life of the process, and only
//    after the acquisition thread finished its first drawing pass (notify_first_frame); the
//    two may come in either order.
//  - "power off": opens the power-off dialog under "mtx_lvgl" through the dialog hook; the
//    other messages of that chunk are dropped.
//  - "version<d>...\n": records the board version code 100 + (d & 7).
// The rest of the system confirms or cancels a power-off, sets the power-on behaviour after
// mains return, asks the board to restart, and keeps the power-off countdown in the cell
// "powerctrl_timeout".
//
// Two seams connect parts built elsewhere:
//  - the power-off dialog: set_power_off_dialog_opener; until it is set a board request to
//    power off is logged and nothing opens;
//  - the display frame ring: the power-off sequence calls the frame consumer as "consume a
//    drawn frame within timeout_ms, true when one was taken". By default that is
//    consume_drawn_frame (FrameRing::consume_for on the program's ring; no ring: no frame);
//    set_frame_consumer replaces it, an empty function skips the wait.
#include "runtime_utils/Singleton_template.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class dev_uart;
class kel_obj;
template <typename T>
class DataCellIO;

class PowerControl : public Singleton_template<PowerControl> {
public:
    static constexpr const char* kPortPath = "/dev/ttyS1";
    static constexpr const char* kLogPath = "/log.log";
    // The log starts over once it has grown past this size.
    static constexpr long kLogLimit = 64 * 1024;
    // The log text of one chunk or message is cut to fit this buffer.
    static constexpr std::size_t kLogTextSize = 512;
    // Text without a keyword that stays pending for the next chunk: enough for a keyword cut
    // one character short of its end ("power of").
    static constexpr std::size_t kPendingKeep = 8;
    // How long the power-off sequence waits for a drawn frame before it halts anyway.
    static constexpr int kFrameWaitMs = 100;
    static constexpr const char* kHaltCommand = "halt -d -i -p -n";

    using FrameConsumer = std::function<bool(int timeout_ms)>;
    using DialogOpener = std::function<void()>;

    // Opens and sets up the port, creates the cell and starts the reader thread. A second
    // call while the reader runs does nothing. When the port cannot be set up
    // ("set_dev_param failed") there is no cell and no reader; commands still try the port.
    static void init();
    // Stops and joins the reader and closes the port; the link is as before init (process
    // exit, tests simulating a restart). The cell and the hooks stay.
    void shutdown();

    // One command to the board: bytes written, or -1 (logged).
    int write_data(const void* bytes, std::size_t length);
    // Confirm: "power off <3>\n" three times 50 ms apart, then takes "mtxMainThread" and
    // "mtx_lvgl" (in that order) for good so that acquisition and UI stop, waits at most
    // kFrameWaitMs for a drawn frame and runs "halt -d -i -p -n". Must not be called with
    // "mtx_lvgl" held. Cancel: "power off cancel\n" three times 50 ms apart.
    void power_off(bool confirm);
    // Flushes both queues of the port, then 0 "ALWAYS_OPEN\n", 1 "ALWAYS_CLOSED\n",
    // 2 "RESTORE_LAST_STATE\n"; any other mode sends nothing.
    void set_power_on_mode(int mode);
    void restart();             // "RESTART\r\n"
    void request_hw_version();  // "GET_HW_VERSION\r\n", then 20 ms
    void reboot();              // "reboot\n" twice, 50 ms after each
    void send_power_on();       // "power on\n" once

    // 0 until the board reported its version, else 100 + the version digit.
    std::uint8_t get_board_version() const { return board_version_.load(); }
    void set_board_version(unsigned value);
    // "V%d.%d%d.0000" of a board version code (105 -> "V1.05.0000").
    static std::string board_version_text(std::uint8_t code);

    // Called at the end of every drawing pass of the waveform windows; the first call releases
    // the power-on answer, later calls do nothing.
    void notify_first_frame();

    // The power-off countdown in seconds (cell "powerctrl_timeout", 0..1000, default 5).
    unsigned get_timeout() const;
    bool set_timeout(unsigned value, bool notify);
    int bind_timeout(kel_obj* obj);
    int unbind_timeout(kel_obj* obj);

    void set_frame_consumer(FrameConsumer consumer);
    // The default frame consumer: one frame of the display frame ring within timeout_ms.
    static bool consume_drawn_frame(int timeout_ms);
    void set_power_off_dialog_opener(DialogOpener opener);

    // Appends the bytes to the pending text and cuts out the messages: from a keyword to the
    // end of "power on" / "power off", or for "version" to the next line feed (or the end of
    // the text). Text before a keyword is dropped; text without a keyword stays pending, its
    // last kPendingKeep bytes only. The messages come back sorted, each once.
    static std::vector<std::string> parse_messages(std::string& pending, const char* bytes, std::size_t count);

    // Counts for diagnostics and tests: bytes the reader has read from the board, bytes whose
    // messages it has handled completely, and bytes written to the board.
    std::uint64_t bytes_read() const { return bytes_read_.load(); }
    std::uint64_t bytes_handled() const { return bytes_handled_.load(); }
    std::uint64_t bytes_written() const { return bytes_written_.load(); }

    // The reader thread's body; returns when shutdown asks it to.
    void reader_loop();

private:
    friend class Singleton_template<PowerControl>;
    PowerControl();
    ~PowerControl() override;

    bool start();
    void send_repeated(const char* text, int times);
    void handle_chunk(const char* bytes, std::size_t count);
    bool wait_first_frame();
    bool wait_stop(int ms);
    void append_log(const std::string& text);
    void close_log();

    std::mutex life_mtx_;  // init and shutdown
    std::unique_ptr<dev_uart> port_;
    std::atomic<bool> port_ready_{false};
    std::thread reader_;
    std::atomic<bool> stop_{false};
    int wake_[2] = {-1, -1};

    unsigned timeout_value_ = 5;
    DataCellIO<unsigned int>* timeout_cell_ = nullptr;

    // Reader state.
    std::string pending_;
    std::FILE* log_ = nullptr;
    bool answer_pending_ = true;

    std::atomic<std::uint8_t> board_version_{0};
    std::atomic<bool> first_frame_pending_{true};
    std::mutex frame_mtx_;
    std::condition_variable frame_cv_;
    int frame_posts_ = 0;

    std::mutex hook_mtx_;
    FrameConsumer frame_consumer_;
    DialogOpener dialog_opener_;

    std::atomic<std::uint64_t> bytes_read_{0};
    std::atomic<std::uint64_t> bytes_handled_{0};
    std::atomic<std::uint64_t> bytes_written_{0};
};

// The reader thread: registers its name and runs PowerControl::reader_loop.
void power_control_thread_handler();
