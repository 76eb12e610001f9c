#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimCpuAccount.h"

#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace osc::sim {

SimFpga::SimFpga(const SimFpgaConfig& cfg) : regs_(0x10000, 0), wakes_on_write_(0x10000, false), cfg_(cfg) {}

SimFpga::~SimFpga() {
    stop_pacing();
    detach();
}

bool SimFpga::attach() {
    std::string dev_dir = sys_path("/dev");
    ::mkdir(dev_dir.c_str(), 0755);
    std::string path = sys_path(kIrqPath);
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST)
        return false;
    std::lock_guard<std::mutex> lk(irq_mtx_);
    if (irq_fd_ < 0)
        irq_fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (irq_fd_ < 0)
        return false;
    set_sim_fpga_port(this);
    return true;
}

void SimFpga::detach() {
    if (sim_fpga_port() == this)
        set_sim_fpga_port(nullptr);
    std::lock_guard<std::mutex> lk(irq_mtx_);
    if (irq_fd_ >= 0) {
        ::close(irq_fd_);
        irq_fd_ = -1;
    }
}

std::uint16_t SimFpga::die_temp_code(double celsius) {
    double code = (celsius + 273.15) * 4096.0 / 503.975;
    if (code <= 0)
        return 0;
    if (code >= 65535.0)
        return 0xFFFF;
    return static_cast<std::uint16_t>(code);
}

const SimFpga::Claim* SimFpga::find_claim(std::uint16_t addr) const {
    // Later claims win, so a module can refine a range another one claimed.
    for (auto it = claims_.rbegin(); it != claims_.rend(); ++it)
        if (addr >= it->first && addr <= it->last)
            return &*it;
    return nullptr;
}

std::uint16_t SimFpga::core_read(std::uint16_t addr) const {
    switch (addr) {
    case kRegEchoSelfTest:
    case kRegEchoLink:
        return regs_[kRegEchoSource];
    case kRegVersionLow:
        return static_cast<std::uint16_t>(cfg_.version_bcd & 0xFFFF);
    case kRegVersionHigh:
        return static_cast<std::uint16_t>(cfg_.version_bcd >> 16);
    case kRegDieTemp:
        return die_temp_code(cfg_.die_temp_c);
    case kRegFifoRemain: {
        std::uint8_t key = regs_[kRegStreamSelect] & 0xFF;
        for (const Fifo& f : fifos_)
            if (f.key == key && f.count)
                return f.count();
        return 0;
    }
    default:
        break;
    }
    if (addr >= kRegInfoFirst && addr <= kRegInfoFirst + 10 && (addr & 1) == 0)
        return cfg_.info[(addr - kRegInfoFirst) / 2];
    return regs_[addr];
}

std::uint16_t SimFpga::read(std::uint16_t addr) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    if (const Claim* c = find_claim(addr); c && c->rd)
        return c->rd(addr);
    return core_read(addr);
}

void SimFpga::write(std::uint16_t addr, std::uint16_t value) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    regs_[addr] = value;
    if (logging_) {
        if (writes_.size() >= kLogCap)
            writes_.pop_front();
        writes_.push_back({addr, value});
    }
    if (const Claim* c = find_claim(addr); c && c->wr)
        c->wr(addr, value);
    if (wakes_on_write_[addr])
        wake();
}

std::uint16_t SimFpga::peek(std::uint16_t addr) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return regs_[addr];
}

void SimFpga::poke(std::uint16_t addr, std::uint16_t value) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    regs_[addr] = value;
}

void SimFpga::claim(std::uint16_t first, std::uint16_t last, ReadHook rd, WriteHook wr) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    claims_.push_back({first, last, std::move(rd), std::move(wr)});
}

void SimFpga::set_stream(std::uint8_t key, StreamSource src) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    streams_.erase(std::remove_if(streams_.begin(), streams_.end(),
                                  [key](const Stream& s) { return s.key == key; }),
                   streams_.end());
    if (src)
        streams_.push_back({key, std::move(src)});
}

void SimFpga::set_fifo_count(std::uint8_t key, FifoCount count) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    fifos_.erase(std::remove_if(fifos_.begin(), fifos_.end(),
                                [key](const Fifo& f) { return f.key == key; }),
                 fifos_.end());
    if (count)
        fifos_.push_back({key, std::move(count)});
}

void SimFpga::add_tick(TickHook hook) {
    add_timed_tick([hook = std::move(hook)](SimFpga& f) -> std::int64_t {
        hook(f);
        return 0;
    });
}

void SimFpga::add_timed_tick(TimedTickHook hook) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    ticks_.push_back(std::move(hook));
}

void SimFpga::wake_on_write(std::uint16_t addr) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    wakes_on_write_[addr] = true;
}

void SimFpga::wake() {
    {
        std::lock_guard<std::mutex> lk(pace_mtx_);
        if (!pacing_ || woken_)
            return;
        woken_ = true;
    }
    pace_cv_.notify_all();
}

void SimFpga::set_die_temp(double celsius) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    cfg_.die_temp_c = celsius;
}

std::vector<RegWrite> SimFpga::write_log() const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return {writes_.begin(), writes_.end()};
}

std::vector<BulkRequestLog> SimFpga::bulk_log() const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return {bulks_.begin(), bulks_.end()};
}

std::vector<SpiFrameLog> SimFpga::frame_log() const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return {frames_.begin(), frames_.end()};
}

void SimFpga::clear_logs() {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    writes_.clear();
    bulks_.clear();
    frames_.clear();
}

void SimFpga::set_logging(bool keep) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    logging_ = keep;
    if (!keep) {
        std::deque<RegWrite>().swap(writes_);
        std::deque<BulkRequestLog>().swap(bulks_);
        std::deque<SpiFrameLog>().swap(frames_);
    }
}

bool SimFpga::line_free() const {
    int n = 0;
    return irq_fd_ >= 0 && ::ioctl(irq_fd_, FIONREAD, &n) == 0 && n == 0;
}

void SimFpga::raise_irq() {
    irq_queued_.fetch_add(1);
    pump_irq();
}

bool SimFpga::pump_irq() {
    std::lock_guard<std::mutex> lk(irq_mtx_);
    if (irq_queued_.load() == 0 || !line_free())
        return false;
    // Bytes: a new acquisition, nothing else; the instrument only tests them for non-zero.
    const std::uint8_t status[3] = {1, 0, 0};
    if (::write(irq_fd_, status, sizeof status) != static_cast<ssize_t>(sizeof status))
        return false;
    irq_queued_.fetch_sub(1);
    return true;
}

std::int64_t SimFpga::step() {
    std::vector<TimedTickHook> ticks;
    {
        std::lock_guard<std::recursive_mutex> lk(mtx_);
        ticks = ticks_;
    }
    std::int64_t next = kNothingDue;
    for (auto& t : ticks)
        next = std::min(next, std::max<std::int64_t>(0, t(*this)));
    pump_irq();
    // A status the reader has not taken yet is looked at again every period.
    if (irq_queued_.load() != 0)
        next = 0;
    return next;
}

void SimFpga::start_pacing(int period_ms) {
    std::lock_guard<std::mutex> lk(pace_mtx_);
    if (pacing_)
        return;
    pacing_ = true;
    woken_ = false;
    const auto period = std::chrono::milliseconds(std::max(1, period_ms));
    pacer_ = std::thread([this, period] {
        pthread_setname_np(pthread_self(), "sim_fpga");
        using Clock = std::chrono::steady_clock;
        std::unique_lock<std::mutex> lk(pace_mtx_);
        std::int64_t next = 0;
        while (pacing_) {
            // Real time on purpose: the simulated FPGA runs beside the program, not on its
            // (possibly replaced) clock; a hook's "due in" is a span on either.
            const auto woke = [this] { return !pacing_ || woken_; };
            if (next == kNothingDue)
                pace_cv_.wait(lk, woke);
            else if (next <= 0)
                pace_cv_.wait_for(lk, period, woke);
            else
                pace_cv_.wait_until(lk, Clock::now() + std::chrono::nanoseconds(next), woke);
            if (!pacing_)
                break;
            woken_ = false;
            lk.unlock();
            next = step();
            lk.lock();
        }
    });
}

void SimFpga::stop_pacing() {
    {
        std::lock_guard<std::mutex> lk(pace_mtx_);
        if (!pacing_)
            return;
        pacing_ = false;
    }
    pace_cv_.notify_all();
    if (pacer_.joinable())
        pacer_.join();
}

void SimFpga::spi_frame(const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir dir) {
    const SimCpuAccount::Scope board_work;
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    if (logging_) {
        SpiFrameLog f;
        std::memcpy(f.tx, tx, 4);
        f.dir = dir;
        if (frames_.size() >= kLogCap)
            frames_.pop_front();
        frames_.push_back(f);
    }
    std::uint16_t addr = static_cast<std::uint16_t>(tx[0] | (tx[1] << 8));
    rx[0] = rx[1] = 0;
    if (dir == SpiDir::write) {
        write(addr, static_cast<std::uint16_t>(tx[2] | (tx[3] << 8)));
        rx[2] = rx[3] = 0;
        return;
    }
    std::uint16_t v = read(addr);
    rx[2] = static_cast<std::uint8_t>(v >> 8);
    rx[3] = static_cast<std::uint8_t>(v & 0xFF);
}

int SimFpga::bulk_request(std::uint32_t total, std::uint32_t chunk) {
    const SimCpuAccount::Scope board_work;
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    if (logging_) {
        if (bulks_.size() >= kLogCap)
            bulks_.pop_front();
        bulks_.push_back({total, chunk});
    }
    if (chunk > kBulkMappingSize)
        return -1;
    pending_bulk_.assign(chunk, 0);
    std::uint8_t key = regs_[kRegStreamSelect] >> 8;
    for (const Stream& s : streams_) {
        if (s.key == key) {
            pending_bulk_.resize(std::min<std::size_t>(s.src(pending_bulk_.data(), chunk), chunk));
            break;
        }
    }
    return 0;
}

int SimFpga::bulk_fetch(std::uint8_t* mapping, std::size_t capacity) {
    const SimCpuAccount::Scope board_work;
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    std::size_t n = std::min(capacity, pending_bulk_.size());
    std::memcpy(mapping, pending_bulk_.data(), n);
    pending_bulk_.clear();
    return static_cast<int>(n);
}

SimFpga& sim_fpga() {
    static SimFpga fpga;
    return fpga;
}

} // namespace osc::sim
