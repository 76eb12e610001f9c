#include "board/sim/mcu_bootloader/RomBootloaderSim.h"
#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <pthread.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace osc::sim {
namespace {

// Answers are timed on the host's real clock: the peer waits on its serial line's own
// time-out, which no test clock moves.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

RomBootloaderSim::RomBootloaderSim(Config cfg) : cfg_(std::move(cfg)), part_(cfg_.part) {}

RomBootloaderSim::~RomBootloaderSim() {
    stop();
}

bool RomBootloaderSim::start() {
    if (running_)
        return true;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        stop();
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        stop();
        return false;
    }
    slave_name_ = name;
    // Our own slave descriptor keeps the line up while the host closes and reopens it, and
    // lets us start it raw: no echo of our answers back to us before the host sets it up.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        stop();
        return false;
    }
    termios t{};
    if (::tcgetattr(slave_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }

    std::string link = sys_path(cfg_.tty_path);
    std::error_code ec;
    fs::create_directories(fs::path(link).parent_path(), ec);
    if (osc::remove_checked(link))
        fs::create_symlink(slave_name_, link, ec);
    else
        ec = std::make_error_code(std::errc::permission_denied);
    if (ec) {
        stop();
        return false;
    }

    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::string nrst_dir = sys_path("/sys/class/gpio/gpio" + std::to_string(cfg_.nrst_pin));
    if (inotify_ < 0 || ::inotify_add_watch(inotify_, nrst_dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        stop();
        return false;
    }
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        stop();
        return false;
    }
    mode_ = Mode::application;
    check_reset();
    running_ = true;
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "sim_rom_boot");
        run();
    });
    return true;
}

void RomBootloaderSim::stop() {
    if (running_) {
        running_ = false;
        char c = 0;
        if (::write(wake_[1], &c, 1) < 0) {
            // The thread also ends at its next wake-up.
        }
    }
    if (thread_.joinable())
        thread_.join();
    {
        // Taken so that no observer is between its test of running_ and its wait.
        std::lock_guard<std::mutex> g(catch_up_mtx_);
    }
    catch_up_cv_.notify_all();
    for (int* fd : {&master_, &slave_, &inotify_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!slave_name_.empty()) {
        std::error_code ec;
        std::string link = sys_path(cfg_.tty_path);
        if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == slave_name_)
            osc::remove_checked(link);
        slave_name_.clear();
    }
}

void RomBootloaderSim::set_faults(const Faults& f) {
    size_t written = part_.written_count();
    {
        std::lock_guard<std::mutex> g(faults_mtx_);
        faults_ = f;
        written_at_faults_ = written;
        pending_.clear();
    }
    part_.set_refused_block(f.nack_block, f.nack_times);
    part_.set_extended_erase(f.extended_erase);
}

RomBootloaderSim::Faults RomBootloaderSim::faults_from_text(const std::string& text) {
    Faults f;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "silent") {
            f.silent = true;
        } else if (word == "extended-erase") {
            f.extended_erase = true;
        } else if (word == "nack-block") {
            in >> f.nack_block;
            // An optional count of refusals follows.
            std::streampos at = in.tellg();
            int times = 0;
            if (in >> times)
                f.nack_times = times;
            else {
                in.clear();
                in.seekg(at);
            }
        } else if (word == "late") {
            in >> f.late_ms;
        } else if (word == "stop-after") {
            in >> f.stop_after_blocks;
        }
        if (in.fail())
            in.clear();
    }
    return f;
}

// Faults of the fault file, when it changed since the last reset.
void RomBootloaderSim::read_fault_file() {
    if (cfg_.fault_file.empty())
        return;
    std::string text;
    if (FILE* f = std::fopen(sys_path(cfg_.fault_file).c_str(), "r")) {
        char buf[256];
        size_t n = std::fread(buf, 1, sizeof buf, f);
        text.assign(buf, n);
        std::fclose(f);
    }
    if (text == fault_text_)
        return;
    fault_text_ = text;
    set_faults(faults_from_text(text));
}

void RomBootloaderSim::application_sends(const std::vector<std::uint8_t>& bytes) {
    if (master_ >= 0)
        write_line(bytes);
}

bool RomBootloaderSim::in_bootloader() const {
    catch_up();
    return mode_ == Mode::bootloader;
}

// A write to a line's value file has queued its event by the time the write returns, so once
// the thread has drained the events after our request it has seen every reset written before.
void RomBootloaderSim::catch_up() const {
    if (!running_)
        return;
    std::unique_lock<std::mutex> g(catch_up_mtx_);
    std::uint64_t mine = ++catch_up_asked_;
    char c = 'c';
    if (::write(wake_[1], &c, 1) != 1)
        return;
    catch_up_cv_.wait(g, [&] { return catch_up_done_ >= mine || !running_; });
}

void RomBootloaderSim::serve_catch_up() {
    char buf[64];
    while (::read(wake_[0], buf, sizeof buf) == static_cast<ssize_t>(sizeof buf)) {
    }
    std::uint64_t asked;
    {
        std::lock_guard<std::mutex> g(catch_up_mtx_);
        asked = catch_up_asked_;
    }
    drain_gpio_events();
    {
        std::lock_guard<std::mutex> g(catch_up_mtx_);
        catch_up_done_ = asked;
    }
    catch_up_cv_.notify_all();
}

std::string RomBootloaderSim::slave_name() const {
    return slave_name_;
}

int RomBootloaderSim::read_level(int pin) const {
    std::string p = sys_path("/sys/class/gpio/gpio" + std::to_string(pin) + "/value");
    FILE* f = std::fopen(p.c_str(), "r");
    if (!f)
        return -1;
    int c = std::fgetc(f);
    std::fclose(f);
    return c == '1' ? 1 : 0;
}

// A write to nRST is a reset: whatever the part was doing (answers on their way included) is
// dropped, and it comes up in the mode that the two lines select.
void RomBootloaderSim::check_reset() {
    read_fault_file();
    int nrst = read_level(cfg_.nrst_pin);
    int boot0 = read_level(cfg_.boot0_pin);
    {
        std::lock_guard<std::mutex> g(faults_mtx_);
        pending_.clear();
    }
    part_.reset();
    if (nrst != 1)
        mode_ = Mode::held;
    else
        mode_ = boot0 == 1 ? Mode::bootloader : Mode::application;
}

void RomBootloaderSim::drain_gpio_events() {
    alignas(inotify_event) char ev[4096];
    bool reset = false;
    for (;;) {
        ssize_t n = ::read(inotify_, ev, sizeof ev);
        if (n <= 0)
            break;
        for (ssize_t off = 0; off < n;) {
            auto* e = reinterpret_cast<inotify_event*>(ev + off);
            if (e->len > 0 && std::strcmp(e->name, "value") == 0)
                reset = true;
            off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    if (reset)
        check_reset();
}

void RomBootloaderSim::run() {
    std::vector<std::uint8_t> answer;
    while (running_) {
        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {inotify_, POLLIN, 0}, {master_, POLLIN, 0}};
        int r = ::poll(fds, 3, next_due_timeout());
        if (r < 0 && errno != EINTR)
            break;
        if (!running_)
            break;
        if (fds[0].revents & POLLIN)
            serve_catch_up();
        if (fds[1].revents & POLLIN)
            drain_gpio_events();
        if (fds[2].revents & POLLIN) {
            std::uint8_t in[512];
            ssize_t n = ::read(master_, in, sizeof in);
            // The host writes its reset lines before the bytes that follow the reset.
            drain_gpio_events();
            for (ssize_t i = 0; i < n; ++i) {
                if (mode_ != Mode::bootloader)
                    continue;
                answer.clear();
                part_.on_byte(in[i], answer);
                send(answer);
            }
        }
        flush_due();
    }
}

int RomBootloaderSim::next_due_timeout() const {
    std::lock_guard<std::mutex> g(faults_mtx_);
    if (pending_.empty())
        return -1;
    return static_cast<int>(std::max<std::int64_t>(0, pending_.front().due_ms - now_ms()));
}

void RomBootloaderSim::send(std::vector<std::uint8_t> bytes) {
    if (bytes.empty())
        return;
    {
        std::lock_guard<std::mutex> g(faults_mtx_);
        if (faults_.silent)
            return;
        if (faults_.stop_after_blocks >= 0 &&
            part_.written_count() >= written_at_faults_ + static_cast<size_t>(faults_.stop_after_blocks))
            return;
        pending_.push_back({now_ms() + faults_.late_ms, std::move(bytes)});
    }
    flush_due();
}

void RomBootloaderSim::flush_due() {
    std::vector<std::uint8_t> due;
    {
        std::lock_guard<std::mutex> g(faults_mtx_);
        std::int64_t now = now_ms();
        while (!pending_.empty() && pending_.front().due_ms <= now) {
            const auto& b = pending_.front().bytes;
            due.insert(due.end(), b.begin(), b.end());
            pending_.pop_front();
        }
    }
    write_line(due);
}

void RomBootloaderSim::write_line(const std::vector<std::uint8_t>& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        off += static_cast<size_t>(n);
    }
}

} // namespace osc::sim
