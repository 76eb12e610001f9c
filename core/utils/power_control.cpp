#include "core/utils/power_control.h"
#include "platform/write_table.h"
#include "platform/command_policy.h"

#include "data/sys_param/DataCellIO.h"
#include "core/wave_display/FrameRing.h"
#include "base/ThreadNameRegistry.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/command_runner.h"
#include "base/console_log.h"
#include "board/api/dev_uart.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kReadTimeoutMs = 5000;  // the port's own read time-out
constexpr int kRepeatPauseMs = 50;
constexpr std::size_t kChunkSize = 128;

constexpr const char* kKeywords[] = {"power on", "power off", "version"};

// head, the bytes as lower-case hexadecimal numbers without leading zeros each followed by
// a comma, then tail; whole entries only, so that the text fits the log text buffer with its
// terminating NUL.
std::string hex_text(const char* head, const std::string& bytes, const char* tail) {
    std::string out = head;
    const std::size_t limit = PowerControl::kLogTextSize - 1 - std::char_traits<char>::length(tail);
    for (unsigned char c : bytes) {
        char entry[8];
        const int n = std::snprintf(entry, sizeof entry, "%x,", c);
        if (out.size() + static_cast<std::size_t>(n) > limit)
            break;
        out.append(entry, static_cast<std::size_t>(n));
    }
    return out + tail;
}

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

} // namespace

PowerControl::PowerControl() : frame_consumer_(consume_drawn_frame) {
    // The first-frame post lives with the object, not with the reader: the first frame may
    // be drawn before the reader starts.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
}

PowerControl::~PowerControl() {
    shutdown();
    for (int fd : wake_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void power_control_thread_handler() {
    register_thread_name("power_control_thread_handler");
    PowerControl::instance().reader_loop();
}

void PowerControl::init() { PowerControl::instance().start(); }

bool PowerControl::start() {
    std::lock_guard<std::mutex> lk(life_mtx_);
    if (reader_.joinable())
        return true;
    if (!port_)
        port_.reset(dev_uart::create());
    port_->dev_init(kPortPath);
    port_ready_.store(true);
    if (port_->set_dev_param(19200, 8, 1, 'N') < 0) {
        ERROR_HEADER();
        log_error("set_dev_param failed\n");
        return false;
    }
    if (!timeout_cell_) {
        timeout_cell_ = newDataCellIO<unsigned int>(CELL_STORE_VOLATILE, "powerctrl_timeout", &timeout_value_,
                                                   5u, 0u, 1000u, clamp_to_limits<unsigned int>);
    }
    stop_.store(false);
    reader_ = std::thread(power_control_thread_handler);
    return true;
}

void PowerControl::shutdown() {
    std::lock_guard<std::mutex> lk(life_mtx_);
    if (reader_.joinable()) {
        {
            // Under the lock, so a reader about to wait for the first frame cannot miss it.
            std::lock_guard<std::mutex> flk(frame_mtx_);
            stop_.store(true);
        }
        frame_cv_.notify_all();
        if (wake_[1] >= 0) {
            const char b = 1;
            (void)!::write(wake_[1], &b, 1);
        }
        reader_.join();
        if (wake_[0] >= 0) {
            char drain[16];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
    }
    port_ready_.store(false);
    if (port_)
        port_->dev_close();
    close_log();
    pending_.clear();
    answer_pending_ = true;
    board_version_.store(0);
    first_frame_pending_.store(true);
    {
        std::lock_guard<std::mutex> flk(frame_mtx_);
        frame_posts_ = 0;
    }
    stop_.store(false);
}

// --- writing -------------------------------------------------------------------------------

int PowerControl::write_data(const void* bytes, std::size_t length) {
    int n = -1;
    if (port_ready_.load() && port_)
        n = port_->dev_write(bytes, length);
    if (n < 0) {
        ERROR_HEADER();
        log_error("power control write_data failed\n");
        return n;
    }
    bytes_written_.fetch_add(static_cast<std::uint64_t>(n));
    return n;
}

void PowerControl::send_repeated(const char* text, int times) {
    const std::size_t len = std::char_traits<char>::length(text);
    for (int i = 0; i < times; ++i) {
        write_data(text, len);
        if (i + 1 < times)
            osc::sleep_ms(kRepeatPauseMs);
    }
}

void PowerControl::power_off(bool confirm) {
    if (!confirm) {
        send_repeated("power off cancel\n", 3);
        return;
    }
    send_repeated("power off <3>\n", 3);
    FrameConsumer consume;
    {
        std::lock_guard<std::mutex> lk(hook_mtx_);
        consume = frame_consumer_;
    }
    // Taken for good, in the program's lock order: from here on neither the acquisition nor
    // the UI runs until the power is gone.
    mtxMainThread.lock();
    mtx_lvgl.lock();
    // The display thread frees a frame only while the acquisition runs, which it no longer
    // does: a bounded wait, so that the halt comes in any case.
    if (consume)
        consume(kFrameWaitMs);
    osc::run_shell(kHaltCommand, nullptr);
}

void PowerControl::set_power_on_mode(int mode) {
    static constexpr const char* kModes[] = {"ALWAYS_OPEN\n", "ALWAYS_CLOSED\n", "RESTORE_LAST_STATE\n"};
    if (port_ready_.load() && port_)
        port_->dev_flush(TCIOFLUSH);
    if (mode < 0 || mode > 2)
        return;
    write_data(kModes[mode], std::char_traits<char>::length(kModes[mode]));
    DEBUG_PRINT("send cmd:<<<%s>>>\r\n", kModes[mode]);
}

void PowerControl::restart() { write_data("RESTART\r\n", 9); }

void PowerControl::request_hw_version() {
    write_data("GET_HW_VERSION\r\n", 16);
    osc::sleep_ms(20);
}

void PowerControl::reboot() {
    for (int i = 0; i < 2; ++i) {
        write_data("reboot\n", 7);
        osc::sleep_ms(kRepeatPauseMs);
    }
}

void PowerControl::send_power_on() { write_data("power on\n", 9); }

// --- state ---------------------------------------------------------------------------------

void PowerControl::set_board_version(unsigned value) {
    board_version_.store(static_cast<std::uint8_t>(100 + (value & 7u)));
}

std::string PowerControl::board_version_text(std::uint8_t code) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "V%d.%d%d.0000", code / 100, code % 100 / 10, code % 10);
    return buf;
}

void PowerControl::notify_first_frame() {
    if (!first_frame_pending_.exchange(false))
        return;
    {
        std::lock_guard<std::mutex> lk(frame_mtx_);
        ++frame_posts_;
    }
    frame_cv_.notify_all();
}

bool PowerControl::wait_first_frame() {
    std::unique_lock<std::mutex> lk(frame_mtx_);
    frame_cv_.wait(lk, [this] { return frame_posts_ > 0 || stop_.load(); });
    if (frame_posts_ == 0)
        return false;
    --frame_posts_;
    return true;
}

unsigned PowerControl::get_timeout() const { return timeout_cell_ ? timeout_cell_->get() : timeout_value_; }

bool PowerControl::set_timeout(unsigned value, bool notify) {
    return timeout_cell_ ? timeout_cell_->set(value, notify) : false;
}

int PowerControl::bind_timeout(kel_obj* obj) { return timeout_cell_ ? timeout_cell_->bind(obj) : -1; }

int PowerControl::unbind_timeout(kel_obj* obj) { return timeout_cell_ ? timeout_cell_->unbind(obj) : -1; }

void PowerControl::set_frame_consumer(FrameConsumer consumer) {
    std::lock_guard<std::mutex> lk(hook_mtx_);
    frame_consumer_ = std::move(consumer);
}

bool PowerControl::consume_drawn_frame(int timeout_ms) {
    FrameRing* ring = get_frame_ring();
    return ring && ring->consume_for(timeout_ms);
}

void PowerControl::set_power_off_dialog_opener(DialogOpener opener) {
    std::lock_guard<std::mutex> lk(hook_mtx_);
    dialog_opener_ = std::move(opener);
}

// --- reading -------------------------------------------------------------------------------

std::vector<std::string> PowerControl::parse_messages(std::string& pending, const char* bytes, std::size_t count) {
    if (bytes && count > 0)
        pending.append(bytes, count);
    std::set<std::string> messages;
    for (;;) {
        std::size_t at = std::string::npos;
        const char* keyword = nullptr;
        for (const char* k : kKeywords) {
            const std::size_t p = pending.find(k);
            if (p < at) {
                at = p;
                keyword = k;
            }
        }
        if (!keyword)
            break;
        std::size_t end;
        if (keyword[0] == 'v') {
            end = pending.find('\n', at);
            if (end == std::string::npos)
                end = pending.size();
        } else {
            end = at + std::char_traits<char>::length(keyword);
        }
        messages.insert(pending.substr(at, end - at));
        pending.erase(0, end);
    }
    // Garbage never completes a message by itself; only a keyword cut short may.
    if (pending.size() > kPendingKeep)
        pending.erase(0, pending.size() - kPendingKeep);
    return {messages.begin(), messages.end()};
}

bool PowerControl::wait_stop(int ms) {
    pollfd p{wake_[0], POLLIN, 0};
    ::poll(&p, 1, ms);
    return stop_.load();
}

void PowerControl::reader_loop() {
    while (!stop_.load()) {
        const int fd = port_->fd();
        if (fd < 0) {
            // The port went away (a failed read or write closed it): retry now and then.
            if (wait_stop(1000))
                break;
            port_->dev_reopen();
            continue;
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, kReadTimeoutMs);
        if (stop_.load())
            break;
        if (r <= 0)
            continue;
        if (!(p[0].revents & POLLIN)) {
            // Hung up without data: the other end is gone for now; do not spin.
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                wait_stop(100);
            continue;
        }
        char buf[kChunkSize];
        const int n = port_->dev_read(buf, sizeof buf);
        if (n <= 0)
            continue;
        bytes_read_.fetch_add(static_cast<std::uint64_t>(n));
        handle_chunk(buf, static_cast<std::size_t>(n));
        bytes_handled_.fetch_add(static_cast<std::uint64_t>(n));
    }
}

void PowerControl::handle_chunk(const char* bytes, std::size_t count) {
    const std::string chunk(bytes, count);
    std::printf("power_control_thread_handler, read_once: ");
    append_log(hex_text("", chunk, "a,"));
    std::printf("\npower remain data: ");
    for (char c : pending_)
        std::printf("%c,", c);
    std::printf("\n");

    for (const std::string& m : parse_messages(pending_, bytes, count)) {
        std::printf("power loop , str = %s\r\n", m.c_str());
        if (contains(m, "version")) {
            std::printf("power_control_thread_handler, enter version\r");
            append_log(hex_text("enter version start", m, "enter version end"));
            set_board_version(m.size() > 7 ? static_cast<unsigned char>(m[7]) : 0u);
        } else if (contains(m, "power on")) {
            std::printf("power, enter power on\r");
            if (!answer_pending_)
                continue;
            answer_pending_ = false;
            if (!wait_first_frame())
                break;  // shutting down
            send_repeated("power on\n", 3);
        } else if (contains(m, "power off")) {
            append_log(hex_text("enter power off", m, "enter power off"));
            std::printf("power, enter power off\r");
            DialogOpener open;
            {
                std::lock_guard<std::mutex> lk(hook_mtx_);
                open = dialog_opener_;
            }
            named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "power_control_thread_handler");
            if (open)
                open();
            else
                std::printf("power, no power-off dialog to open\r\n");
            break;
        }
    }
    close_log();
}

void PowerControl::append_log(const std::string& text) {
    if (!log_) {
        const std::string path = osc::sys_path(kLogPath);
        // Appended by design: each power event adds a line.
        log_ = osc::open_appended("power log", path);
        if (!log_)
            return;
        // Bounded: the log starts over rather than filling the partition.
        if (std::fseek(log_, 0, SEEK_END) == 0 && std::ftell(log_) > kLogLimit) {
            std::fclose(log_);
            log_ = osc::open_appended("power log", path, true);
            if (!log_)
                return;
        }
    }
    std::fputs(text.c_str(), log_);
}

void PowerControl::close_log() {
    if (!log_)
        return;
    std::fflush(log_);
    // Only the log itself needs to reach the medium, not every file system.
    ::fsync(fileno(log_));
    std::fclose(log_);
    log_ = nullptr;
}
