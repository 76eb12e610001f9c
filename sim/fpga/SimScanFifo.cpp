#include "sim/fpga/SimScanFifo.h"

#include "platform/mono_clock.h"

#include <algorithm>
#include <cmath>

namespace osc::sim {

namespace {

// Per-clock step of a flow code (the inverse of the instrument's table; unknown codes step 1).
int step_of_flow_code(std::uint16_t code) {
    switch (code) {
    case 2:
        return 2;
    case 4:
        return 4;
    case 8:
        return 5;
    case 16:
        return 8;
    case 32:
        return 10;
    case 64:
        return 16;
    case 128:
        return 20;
    case 256:
        return 25;
    default:
        return 1;
    }
}

} // namespace

SimScanFifo::SimScanFifo(SimFpga& fpga, bool claim_reset) : fpga_(fpga) {
    if (claim_reset)
        fpga_.claim(kRegSysRst, kRegSysRst, nullptr,
                    [this](std::uint16_t, std::uint16_t v) { on_system_reset(v); });
    fpga_.claim(kRegTakeLatch, kRegTakeLatch, nullptr, [this](std::uint16_t, std::uint16_t v) {
        bool rising;
        {
            std::lock_guard<std::mutex> lk(mtx_);
            rising = v != 0 && !take_level_;
            take_level_ = v != 0;
        }
        if (rising)
            latch_take();
    });
    fpga_.claim(
        kRegRemain, kRegRemain,
        [this](std::uint16_t) {
            tick();
            std::lock_guard<std::mutex> lk(mtx_);
            return static_cast<std::uint16_t>(std::min<std::size_t>(fifo_[0].size(), 0xFFFF));
        },
        nullptr);
    fpga_.claim(
        kRegReady, kRegReady,
        [this](std::uint16_t) {
            tick();
            std::lock_guard<std::mutex> lk(mtx_);
            return static_cast<std::uint16_t>(fpga_.peek(kRegScanFlag) == 2 &&
                                              fifo_[0].size() >= kReadyBlock);
        },
        nullptr);
    for (int c = 0; c < kChannels; ++c) {
        const auto key = static_cast<std::uint8_t>(c < kAnalog ? kFirstAnalogStream + c
                                                               : kFirstDigitalStream + (c - kAnalog));
        fpga_.set_stream(key, [this, c](std::uint8_t* dst, std::size_t n) { return fill_stream(c, dst, n); });
    }
    // While the sweep runs, every period adds its points; otherwise only a new scan flag (or a
    // reset, whose write runs its own hook) gives the FIFOs work.
    fpga_.add_timed_tick([this](SimFpga&) {
        tick();
        std::lock_guard<std::mutex> lk(mtx_);
        return running_ ? std::int64_t{0} : SimFpga::kNothingDue;
    });
    fpga_.wake_on_write(kRegScanFlag);
}

void SimScanFifo::set_adc_rate(double samples_per_s) {
    std::lock_guard<std::mutex> lk(mtx_);
    adc_rate_ = samples_per_s > 0 ? samples_per_s : 1e9;
}

void SimScanFifo::set_source(SampleSource src) {
    std::lock_guard<std::mutex> lk(mtx_);
    source_ = std::move(src);
}

double SimScanFifo::fifo_rate() const {
    const double step = step_of_flow_code(fpga_.peek(kRegFlow));
    const std::uint32_t gap = fpga_.peek(kRegGapLow) | static_cast<std::uint32_t>(fpga_.peek(kRegGapHigh))
                                                           << 16;
    std::lock_guard<std::mutex> lk(mtx_);
    return adc_rate_ / (step * std::max<std::uint32_t>(gap, 1));
}

void SimScanFifo::restart_locked(std::int64_t now) {
    for (auto& f : fifo_)
        f.clear();
    origin_ns_ = now;
    origin_t_ = 0;
    seg_points_ = 0;
    sweep_points_ = 0;
}

void SimScanFifo::on_system_reset(std::uint16_t value) {
    const std::uint16_t flag = fpga_.peek(kRegScanFlag);
    const double rate = fifo_rate();
    std::lock_guard<std::mutex> lk(mtx_);
    const bool hold = value != 0;
    if (hold || in_reset_)
        restart_locked(osc::mono_ns());
    in_reset_ = hold;
    // The sweep starts at the release, not at the next tick.
    running_ = !hold && (flag == 1 || flag == 2);
    rate_ = rate;
}

void SimScanFifo::tick() {
    const std::uint16_t flag = fpga_.peek(kRegScanFlag);
    const double rate = fifo_rate();
    const std::int64_t now = osc::mono_ns();
    std::lock_guard<std::mutex> lk(mtx_);
    const bool on = (flag == 1 || flag == 2) && !in_reset_;
    if (!on) {
        if (running_)
            restart_locked(now);
        running_ = false;
        return;
    }
    if (!running_) {
        running_ = true;
        rate_ = rate;
        restart_locked(now);
        return;
    }
    if (rate != rate_) {
        // A new decimation continues the sweep's time axis from here.
        origin_t_ += static_cast<double>(seg_points_) / rate_;
        origin_ns_ = now;
        seg_points_ = 0;
        rate_ = rate;
        return;
    }
    const double elapsed = static_cast<double>(now - origin_ns_) / 1e9;
    const auto due = static_cast<std::uint64_t>(std::floor(elapsed * rate_));
    if (due <= seg_points_)
        return;
    std::uint64_t n = due - seg_points_;
    // Points beyond the FIFO's size would fall out at once: sample only the newest.
    if (n > kCapacity) {
        seg_points_ += n - kCapacity;
        sweep_points_ += n - kCapacity;
        n = kCapacity;
    }
    const double t0 = origin_t_ + static_cast<double>(seg_points_) / rate_;
    std::vector<std::uint16_t> buf(static_cast<std::size_t>(n));
    for (int c = 0; c < kChannels; ++c) {
        if (source_)
            source_(c, t0, 1.0 / rate_, buf.data(), buf.size());
        else
            std::fill(buf.begin(), buf.end(), static_cast<std::uint16_t>(c < kAnalog ? 2048 : 0));
        auto& f = fifo_[c];
        f.insert(f.end(), buf.begin(), buf.end());
        if (f.size() > kCapacity)
            f.erase(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(f.size() - kCapacity));
    }
    seg_points_ += n;
    sweep_points_ += n;
}

void SimScanFifo::latch_take() {
    tick();
    const std::uint32_t want = fpga_.peek(kRegTakeLow) | static_cast<std::uint32_t>(fpga_.peek(kRegTakeHigh))
                                                             << 16;
    std::lock_guard<std::mutex> lk(mtx_);
    const std::size_t n = std::min<std::size_t>(want, fifo_[0].size());
    for (int c = 0; c < kChannels; ++c) {
        auto& f = fifo_[c];
        out_[c].assign(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
        f.erase(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
        cursor_[c] = 0;
    }
    taken_ = n;
}

std::size_t SimScanFifo::fill_stream(int c, std::uint8_t* dst, std::size_t n) {
    std::lock_guard<std::mutex> lk(mtx_);
    const std::vector<std::uint16_t>& src = out_[c];
    std::size_t& cur = cursor_[c];
    for (std::size_t b = 0; b < n; ++b, ++cur) {
        const std::size_t k = cur / 2;
        const std::uint16_t w = k < src.size() ? src[k] : 0;
        dst[b] = static_cast<std::uint8_t>((cur & 1) ? w >> 8 : w & 0xFF);
    }
    return n;
}

std::size_t SimScanFifo::waiting() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return fifo_[0].size();
}

std::size_t SimScanFifo::taken() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return taken_;
}

std::uint64_t SimScanFifo::sampled() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return sweep_points_;
}

SimScanFifo& sim_scan_fifo() {
    static SimScanFifo part(sim_fpga());
    return part;
}

} // namespace osc::sim
