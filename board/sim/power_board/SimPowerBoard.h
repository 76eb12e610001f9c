#pragma once
// The simulated power-board microcontroller on a pseudo-terminal whose slave appears below the
// runtime root as the instrument's port ("/dev/ttyS1", 19200 8N1 on the board).
//
// What it sends: "power on" at start (again every power_on_repeat_ms until it is answered,
// when asked to), optionally a version report "version<d>\n" at start and as the answer to
// "GET_HW_VERSION\r\n", and whatever a test makes it send (power-off requests, garbage,
// keywords split over several writes: each send is one write).
// What it records: every line it receives (up to and including its line feed) with the time
// stamp of the monotonic clock when the line was complete; the read and the stamp are taken
// under one lock, so a waiter that sees a count also sees its stamps.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace osc::sim {

struct ReceivedLine {
    std::int64_t ms;   // monotonic clock when the line feed arrived
    std::string text;  // with its line feed
};

class SimPowerBoard {
public:
    struct Config {
        std::string tty_path = "/dev/ttyS1";
        bool power_on_at_start = true;
        // 0: "power on" once; otherwise repeated at this period (monotonic clock, checked
        // while waiting for input) until "power on\n" arrives.
        int power_on_repeat_ms = 0;
        // -1: no version report; otherwise the digit it reports.
        int version_digit = -1;
        // Prints each received line on standard output ("simulated power board received:
        // <line>"), so that a run of the whole program shows what the board was told.
        bool trace = false;
        // Keeps the received lines for received() and wait_lines(). The running program's
        // board keeps none: nothing reads them there, and the instrument keeps writing.
        bool keep_lines = true;
    };

    explicit SimPowerBoard(Config cfg);
    SimPowerBoard() : SimPowerBoard(Config{}) {}
    ~SimPowerBoard();
    SimPowerBoard(const SimPowerBoard&) = delete;
    SimPowerBoard& operator=(const SimPowerBoard&) = delete;

    // Opens the pseudo-terminal, links the port path to its slave and starts.
    bool start();
    void stop();

    // One write of raw bytes to the instrument.
    bool send(std::string_view bytes);
    bool send_power_on() { return send("power on\r\n"); }
    bool send_power_off() { return send("power off\r\n"); }

    std::vector<ReceivedLine> received() const;
    std::uint64_t received_bytes() const;
    // Waits (real time, at most timeout_ms) until at least n bytes or n lines arrived.
    bool wait_bytes(std::uint64_t n, int timeout_ms) const;
    bool wait_lines(std::size_t n, int timeout_ms) const;

private:
    void run();
    void take(const char* bytes, std::size_t n);

    const Config cfg_;
    int master_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
    bool running_ = false;
    bool answered_ = false;

    mutable std::mutex mtx_;
    mutable std::condition_variable cv_;
    std::string partial_;
    std::vector<ReceivedLine> lines_;
    std::uint64_t bytes_ = 0;
};

} // namespace osc::sim
