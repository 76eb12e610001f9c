#include "RomBootloaderSim.h"

#include "sys_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace osc::sim {
namespace {

constexpr std::uint8_t kAck = 0x79;
constexpr std::uint8_t kNack = 0x1F;
constexpr std::uint8_t kSync = 0x7F;

enum : std::uint8_t {
    kGet = 0x00,
    kGetVersion = 0x01,
    kGetId = 0x02,
    kReadMemory = 0x11,
    kWriteMemory = 0x31,
    kErase = 0x43,
};
constexpr std::uint8_t kCommands[] = {kGet, kGetVersion, kGetId, kReadMemory, kWriteMemory, kErase};

// Answers are timed on the host's real clock: the peer waits on its serial line's own
// time-out, which no test clock moves.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint8_t xor_of(const std::vector<std::uint8_t>& v, size_t from, size_t to) {
    std::uint8_t x = 0;
    for (size_t i = from; i < to; ++i)
        x ^= v[i];
    return x;
}

} // namespace

RomBootloaderSim::RomBootloaderSim(Config cfg) : cfg_(std::move(cfg)), flash_(cfg_.flash_size, 0xFF) {}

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
    fs::remove(link, ec);
    fs::create_symlink(slave_name_, link, ec);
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
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        stop();
        return false;
    }
    mode_ = Mode::application;
    check_reset();
    running_ = true;
    thread_ = std::thread([this] { run(); });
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
    for (int* fd : {&master_, &slave_, &inotify_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!slave_name_.empty()) {
        std::error_code ec;
        std::string link = sys_path(cfg_.tty_path);
        if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == slave_name_)
            fs::remove(link, ec);
        slave_name_.clear();
    }
}

void RomBootloaderSim::set_faults(const Faults& f) {
    std::lock_guard<std::mutex> g(mtx_);
    faults_ = f;
    nacks_given_ = 0;
}

std::vector<std::uint8_t> RomBootloaderSim::flash() const {
    std::lock_guard<std::mutex> g(mtx_);
    return flash_;
}

void RomBootloaderSim::set_flash(const std::vector<std::uint8_t>& content) {
    std::lock_guard<std::mutex> g(mtx_);
    std::fill(flash_.begin(), flash_.end(), 0xFF);
    std::copy_n(content.begin(), std::min(content.size(), flash_.size()), flash_.begin());
}

std::vector<RomBootloaderSim::WrittenBlock> RomBootloaderSim::written_blocks() const {
    std::lock_guard<std::mutex> g(mtx_);
    return written_;
}

int RomBootloaderSim::global_erases() const {
    std::lock_guard<std::mutex> g(mtx_);
    return global_erases_;
}

bool RomBootloaderSim::in_bootloader() const {
    return mode_ == Mode::bootloader;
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
    int nrst = read_level(cfg_.nrst_pin);
    int boot0 = read_level(cfg_.boot0_pin);
    pending_.clear();
    state_ = State::unsynced;
    if (nrst != 1)
        mode_ = Mode::held;
    else
        mode_ = boot0 == 1 ? Mode::bootloader : Mode::application;
}

void RomBootloaderSim::run() {
    auto drain_gpio_events = [this] {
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
    };

    while (running_) {
        int timeout = -1;
        if (!pending_.empty())
            timeout = static_cast<int>(std::max<std::int64_t>(0, pending_.front().due_ms - now_ms()));
        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {inotify_, POLLIN, 0}, {master_, POLLIN, 0}};
        int r = ::poll(fds, 3, timeout);
        if (r < 0 && errno != EINTR)
            break;
        if (!running_)
            break;
        if (fds[1].revents & POLLIN)
            drain_gpio_events();
        if (fds[2].revents & POLLIN) {
            std::uint8_t in[512];
            ssize_t n = ::read(master_, in, sizeof in);
            // The host writes its reset lines before the bytes that follow the reset.
            drain_gpio_events();
            for (ssize_t i = 0; i < n; ++i)
                if (mode_ == Mode::bootloader)
                    on_byte(in[i]);
        }
        flush_due();
    }
}

void RomBootloaderSim::answer(std::initializer_list<std::uint8_t> bytes) {
    answer(std::vector<std::uint8_t>(bytes));
}

void RomBootloaderSim::answer(const std::vector<std::uint8_t>& bytes) {
    Faults f;
    {
        std::lock_guard<std::mutex> g(mtx_);
        f = faults_;
    }
    if (f.silent)
        return;
    pending_.push_back({now_ms() + f.late_ms, bytes});
    flush_due();
}

void RomBootloaderSim::flush_due() {
    std::int64_t now = now_ms();
    while (!pending_.empty() && pending_.front().due_ms <= now) {
        const auto& b = pending_.front().bytes;
        size_t off = 0;
        while (off < b.size()) {
            ssize_t n = ::write(master_, b.data() + off, b.size() - off);
            if (n <= 0)
                break;
            off += static_cast<size_t>(n);
        }
        pending_.pop_front();
    }
}

bool RomBootloaderSim::range_ok(std::uint32_t addr, std::uint32_t len) const {
    std::uint64_t end = static_cast<std::uint64_t>(addr) + len;
    return addr >= cfg_.flash_base && end <= static_cast<std::uint64_t>(cfg_.flash_base) + cfg_.flash_size;
}

void RomBootloaderSim::on_byte(std::uint8_t b) {
    switch (state_) {
    case State::unsynced:
        if (b == kSync) {
            answer({kAck});
            state_ = State::command;
        }
        return;
    case State::command:
        // A host that starts over sends the synchronisation byte again.
        if (b == kSync) {
            answer({kAck});
            return;
        }
        cmd_ = b;
        state_ = State::complement;
        return;
    case State::complement:
        if (b != static_cast<std::uint8_t>(cmd_ ^ 0xFF)) {
            answer({kNack});
            state_ = State::command;
            return;
        }
        on_command(cmd_);
        return;
    case State::address:
        buf_.push_back(b);
        if (buf_.size() == 5)
            on_address_complete();
        return;
    case State::read_length:
        buf_.push_back(b);
        if (buf_.size() == 2) {
            unsigned n = buf_[0];
            state_ = State::command;
            if (buf_[1] != static_cast<std::uint8_t>(n ^ 0xFF) || !range_ok(addr_, n + 1)) {
                answer({kNack});
                return;
            }
            std::vector<std::uint8_t> out{kAck};
            {
                std::lock_guard<std::mutex> g(mtx_);
                size_t off = addr_ - cfg_.flash_base;
                out.insert(out.end(), flash_.begin() + off, flash_.begin() + off + n + 1);
            }
            answer(out);
        }
        return;
    case State::write_count:
        buf_.assign(1, b);
        count_ = b + 1u;
        state_ = State::write_data;
        return;
    case State::write_data:
        buf_.push_back(b);
        if (buf_.size() == count_ + 1)
            state_ = State::write_checksum;
        return;
    case State::write_checksum: {
        state_ = State::command;
        bool ok = b == xor_of(buf_, 0, buf_.size()) && range_ok(addr_, count_);
        if (ok) {
            std::lock_guard<std::mutex> g(mtx_);
            if (faults_.nack_block >= 0 &&
                addr_ == cfg_.flash_base + 256u * static_cast<std::uint32_t>(faults_.nack_block) &&
                (faults_.nack_times < 0 || nacks_given_ < faults_.nack_times)) {
                ++nacks_given_;
                ok = false;
            } else {
                std::copy(buf_.begin() + 1, buf_.end(), flash_.begin() + (addr_ - cfg_.flash_base));
                written_.push_back({addr_, std::vector<std::uint8_t>(buf_.begin() + 1, buf_.end())});
            }
        }
        answer({ok ? kAck : kNack});
        return;
    }
    case State::erase_count:
        if (b == 0xFF) {
            state_ = State::erase_global;
            return;
        }
        buf_.assign(1, b);
        count_ = b + 1u;
        state_ = State::erase_pages;
        return;
    case State::erase_global:
        state_ = State::command;
        if (b != 0x00) {
            answer({kNack});
            return;
        }
        {
            std::lock_guard<std::mutex> g(mtx_);
            std::fill(flash_.begin(), flash_.end(), 0xFF);
            ++global_erases_;
        }
        answer({kAck});
        return;
    case State::erase_pages:
        buf_.push_back(b);
        if (buf_.size() == count_ + 1)
            state_ = State::erase_checksum;
        return;
    case State::erase_checksum: {
        state_ = State::command;
        unsigned pages = cfg_.flash_size / cfg_.page_size;
        bool ok = b == xor_of(buf_, 0, buf_.size());
        for (size_t i = 1; ok && i < buf_.size(); ++i)
            ok = buf_[i] < pages;
        if (ok) {
            std::lock_guard<std::mutex> g(mtx_);
            for (size_t i = 1; i < buf_.size(); ++i)
                std::fill_n(flash_.begin() + buf_[i] * cfg_.page_size, cfg_.page_size, 0xFF);
        }
        answer({ok ? kAck : kNack});
        return;
    }
    }
}

void RomBootloaderSim::on_command(std::uint8_t cmd) {
    state_ = State::command;
    switch (cmd) {
    case kGet: {
        std::vector<std::uint8_t> out{kAck, static_cast<std::uint8_t>(std::size(kCommands)), cfg_.version};
        out.insert(out.end(), std::begin(kCommands), std::end(kCommands));
        out.push_back(kAck);
        answer(out);
        return;
    }
    case kGetVersion:
        answer({kAck, cfg_.version, 0x00, 0x00, kAck});
        return;
    case kGetId:
        answer({kAck, 0x01, static_cast<std::uint8_t>(cfg_.product_id >> 8),
                static_cast<std::uint8_t>(cfg_.product_id & 0xFF), kAck});
        return;
    case kReadMemory:
    case kWriteMemory:
        answer({kAck});
        buf_.clear();
        state_ = State::address;
        return;
    case kErase:
        answer({kAck});
        buf_.clear();
        state_ = State::erase_count;
        return;
    default:
        answer({kNack});
        return;
    }
}

void RomBootloaderSim::on_address_complete() {
    std::uint32_t addr = (std::uint32_t(buf_[0]) << 24) | (std::uint32_t(buf_[1]) << 16) |
                         (std::uint32_t(buf_[2]) << 8) | buf_[3];
    bool ok = buf_[4] == xor_of(buf_, 0, 4) && range_ok(addr, 1);
    buf_.clear();
    if (!ok) {
        answer({kNack});
        state_ = State::command;
        return;
    }
    addr_ = addr;
    answer({kAck});
    state_ = cmd_ == kReadMemory ? State::read_length : State::write_count;
}

} // namespace osc::sim
