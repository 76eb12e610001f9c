#include "board/sim/fpga/SimPassFail.h"

#include "board/sim/fpga/SimFpga.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::size_t kMaskPoints = 1000;
constexpr std::size_t kPulseLog = 4096;  // the log keeps the most recent pulses
} // namespace

void SimPassFail::reset_locked() {
    pass_ = fail_ = ticks_ = 0;
    stopped_ = false;
}

void SimPassFail::write(std::uint16_t addr, std::uint16_t v) {
    std::lock_guard<std::mutex> lk(mtx_);
    switch (addr) {
    case 0x590:
        // Active low: the counters and the stop latch clear while it is held at 0.
        if (v == 0) {
            in_reset_ = true;
            reset_locked();
        } else {
            in_reset_ = false;
        }
        break;
    case 0x594: stop_config_ = v; break;
    case 0x596: threshold_ = v; break;
    case 0x598: polarity_ = v; break;
    case 0x59A: width_lo_ = v; break;
    case 0x59C: width_hi_ = v; break;
    case 0x59E: output_condition_ = v; break;
    case 0x5A2: source_ = v; break;
    case 0x5A4: compare_ = v; break;
    case 0x5A6:
        if (v && !mask_write_) {
            upper_.clear();
            lower_.clear();
        }
        mask_write_ = v;
        break;
    case 0x5A8: enable_ = v; break;
    case 0x5AA: length_ = v; break;
    case 0x5AC: start_ = v; break;
    case 0x5B2: pending_upper_ = v; break;
    case 0x5B0:
        if (mask_write_ && upper_.size() < kMaskPoints) {
            upper_.push_back(pending_upper_);
            lower_.push_back(v);
        }
        break;
    default: break;
    }
}

std::uint16_t SimPassFail::read(std::uint16_t addr) {
    std::lock_guard<std::mutex> lk(mtx_);
    switch (addr) {
    case 0x13A2: return stopped_ ? 1 : 0;
    case 0x13A4: return static_cast<std::uint16_t>(pass_);
    case 0x13A6: return static_cast<std::uint16_t>(pass_ >> 16);
    case 0x13A8: return static_cast<std::uint16_t>(fail_);
    case 0x13AA: return static_cast<std::uint16_t>(fail_ >> 16);
    case 0x13AC: return static_cast<std::uint16_t>(ticks_);
    case 0x13AE: return static_cast<std::uint16_t>(ticks_ >> 16);
    case 0x590: return in_reset_ ? 0 : 1;
    case 0x594: return stop_config_;
    case 0x596: return threshold_;
    case 0x598: return polarity_;
    case 0x59A: return width_lo_;
    case 0x59C: return width_hi_;
    case 0x59E: return output_condition_;
    case 0x5A2: return source_;
    case 0x5A4: return compare_;
    case 0x5A6: return mask_write_;
    case 0x5A8: return enable_;
    case 0x5AA: return length_;
    case 0x5AC: return start_;
    default: return 0;
    }
}

void SimPassFail::attach(osc::sim::SimFpga& fpga) {
    auto rd = [this](std::uint16_t a) { return read(a); };
    auto wr = [this](std::uint16_t a, std::uint16_t v) { write(a, v); };
    fpga.claim(0x590, 0x5B2, rd, wr);
    fpga.claim(0x13A2, 0x13B0, rd, wr);
}

int SimPassFail::compare(int ch, const float* minima, const float* maxima, int points) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (in_reset_ || !enable_ || !compare_ || stopped_ || ch != source_ || !minima || !maxima)
        return -1;
    const std::size_t end = std::min<std::size_t>({std::size_t(start_) + length_, upper_.size(), std::size_t(points)});
    bool inside = true;
    for (std::size_t i = start_; i < end && inside; ++i) {
        const float mx = maxima[i], mn = minima[i];
        if (!std::isfinite(mx) || !std::isfinite(mn) || mx > 4095 || mn < 0)
            continue;  // no data in this column
        const float hi = (mx - 2048.0f) * 0.8f + 2048.0f;
        const float lo = (mn - 2048.0f) * 0.8f + 2048.0f;
        if (hi > upper_[i] || lo < lower_[i])
            inside = false;
    }
    if (inside)
        ++pass_;
    else
        ++fail_;
    ticks_ += kTicksPerAcquisition;
    const bool pulse_on_pass = output_condition_ & 1;
    if ((polarity_ & 1) && inside == pulse_on_pass) {
        if (pulses_.size() >= kPulseLog)
            pulses_.erase(pulses_.begin());
        pulses_.push_back({inside, width_lo_ | (std::uint32_t(width_hi_) << 16), (polarity_ & 2) != 0});
    }
    const std::uint32_t watched = (stop_config_ & 1) ? pass_ : fail_;
    const bool reached = (stop_config_ & 2) ? watched <= threshold_ : watched >= threshold_;
    if (reached)
        stopped_ = true;
    return inside ? 1 : 0;
}

std::vector<std::uint16_t> SimPassFail::mask_upper() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return upper_;
}
std::vector<std::uint16_t> SimPassFail::mask_lower() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return lower_;
}
std::vector<SimAuxPulse> SimPassFail::aux_pulses() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return pulses_;
}
std::uint32_t SimPassFail::pass_count() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return pass_;
}
std::uint32_t SimPassFail::fail_count() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return fail_;
}
bool SimPassFail::stopped() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return stopped_;
}
bool SimPassFail::enabled() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return enable_ != 0;
}
bool SimPassFail::comparing() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return compare_ != 0;
}
int SimPassFail::source() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return source_;
}

namespace osc::sim {
SimPassFail& sim_pass_fail() {
    static SimPassFail* block = [] {
        auto* b = new SimPassFail();  // claimed on the program's FPGA, which lives for the process
        b->attach(sim_fpga());
        return b;
    }();
    return *block;
}
} // namespace osc::sim
