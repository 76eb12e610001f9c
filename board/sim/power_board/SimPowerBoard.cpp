#include "board/sim/power_board/SimPowerBoard.h"
#include "platform/command_policy.h"

#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <pthread.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace osc::sim {

SimPowerBoard::SimPowerBoard(Config cfg) : cfg_(std::move(cfg)) {}

SimPowerBoard::~SimPowerBoard() { stop(); }

bool SimPowerBoard::start() {
    if (running_)
        return true;
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        return false;
    // A wire does not echo: without raw mode the line discipline would send what the board
    // writes before the instrument has set up its end straight back to the board.
    termios raw;
    if (tcgetattr(master_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
    }
    const std::string link = osc::sys_path(cfg_.tty_path);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(link).parent_path(), ec);
    if (!osc::remove_checked(link) || symlink(ptsname(master_), link.c_str()) != 0)
        return false;
    if (pipe2(stop_pipe_, O_CLOEXEC) != 0)
        return false;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        lines_.clear();
        partial_.clear();
        bytes_ = 0;
        answered_ = false;
    }
    running_ = true;
    if (cfg_.power_on_at_start)
        send_power_on();
    if (cfg_.version_digit >= 0)
        send("version" + std::to_string(cfg_.version_digit) + "\n");
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "sim_power_board");
        run();
    });
    return true;
}

void SimPowerBoard::stop() {
    if (!running_)
        return;
    const char b = 1;
    (void)!::write(stop_pipe_[1], &b, 1);
    if (thread_.joinable())
        thread_.join();
    for (int* fd : {&master_, &stop_pipe_[0], &stop_pipe_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    running_ = false;
}

bool SimPowerBoard::send(std::string_view bytes) {
    return running_ && ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void SimPowerBoard::run() {
    std::int64_t next_power_on = osc::mono_ms() + cfg_.power_on_repeat_ms;
    for (;;) {
        int timeout = -1;
        bool repeating;
        {
            std::lock_guard<std::mutex> lk(mtx_);
            repeating = cfg_.power_on_at_start && cfg_.power_on_repeat_ms > 0 && !answered_;
        }
        if (repeating) {
            const std::int64_t now = osc::mono_ms();
            if (now >= next_power_on) {
                send_power_on();
                next_power_on = now + cfg_.power_on_repeat_ms;
            }
            timeout = static_cast<int>(next_power_on - now);
        }
        pollfd p[2] = {{master_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, timeout);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (p[1].revents & POLLIN))
            return;
        if (p[0].revents & POLLIN) {
            std::lock_guard<std::mutex> lk(mtx_);
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                take(buf, static_cast<std::size_t>(n));
        } else if (p[0].revents & (POLLHUP | POLLERR)) {
            // No instrument has the port open yet.
            ::poll(&p[1], 1, 1);
        }
    }
}

// Called with mtx_ held.
void SimPowerBoard::take(const char* bytes, std::size_t n) {
    bytes_ += n;
    const std::int64_t now = osc::mono_ms();
    std::vector<std::string> complete;
    for (std::size_t i = 0; i < n; ++i) {
        partial_.push_back(bytes[i]);
        if (bytes[i] != '\n')
            continue;
        if (cfg_.keep_lines)
            lines_.push_back({now, partial_});
        complete.push_back(partial_);
        partial_.clear();
    }
    for (const std::string& line : complete) {
        if (cfg_.trace) {
            std::printf("simulated power board received: %s", line.c_str());
            std::fflush(stdout);
        }
        if (line == "power on\n")
            answered_ = true;
        else if (line == "GET_HW_VERSION\r\n" && cfg_.version_digit >= 0)
            send("version" + std::to_string(cfg_.version_digit) + "\n");
    }
    cv_.notify_all();
}

std::vector<ReceivedLine> SimPowerBoard::received() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return lines_;
}

std::uint64_t SimPowerBoard::received_bytes() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return bytes_;
}

bool SimPowerBoard::wait_bytes(std::uint64_t n, int timeout_ms) const {
    std::unique_lock<std::mutex> lk(mtx_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return bytes_ >= n; });
}

bool SimPowerBoard::wait_lines(std::size_t n, int timeout_ms) const {
    std::unique_lock<std::mutex> lk(mtx_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return lines_.size() >= n; });
}

} // namespace osc::sim
