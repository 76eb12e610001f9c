#include "board/sim/fpga/SimRecordEngine.h"

#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimFpga.h"

namespace osc::sim {
namespace {
// One clock of 156.25 MHz in ps.
constexpr std::int64_t kClockPs = 6400;
} // namespace

SimRecordEngine::SimRecordEngine(SimFpga& fpga, SimAcquisition& acq) : fpga_(fpga), acq_(acq) {
    fpga_.claim(kRegEnable, kRegEnable, nullptr, [this](std::uint16_t, std::uint16_t v) { on_enable(v); });
    fpga_.claim(kRegPlayEndH, kRegPlayEndH, nullptr, [this](std::uint16_t, std::uint16_t) { on_play_end(); });
    auto rd = [this](std::uint16_t a) { return on_read(a); };
    fpga_.claim(kRegOverflow, kRegOverflow, rd, nullptr);
    fpga_.claim(kRegTotalL, kRegTotalL, rd, nullptr);
    fpga_.claim(kRegTotalH, kRegTotalH, rd, nullptr);
    acq_.set_capture_listener([this](const SimAcquisition::CaptureStamp& stamp) { on_capture(stamp); });
}

std::uint32_t SimRecordEngine::pair(std::uint16_t low, std::uint16_t high) const {
    return fpga_.peek(low) | static_cast<std::uint32_t>(fpga_.peek(high)) << 16;
}

void SimRecordEngine::on_enable(std::uint16_t value) {
    std::lock_guard<std::mutex> lk(mtx_);
    const bool on = value != 0;
    if (on && !enabled_) {
        frames_.clear();
        overflow_ = false;
    }
    enabled_ = on;
}

void SimRecordEngine::on_capture(const SimAcquisition::CaptureStamp& stamp) {
    // Registers before the engine's lock (the FPGA's lock comes first).
    const std::uint64_t limit = static_cast<std::uint64_t>(pair(kRegMaxL, kRegMaxH)) + 1;
    const std::int64_t interval_ps = static_cast<std::int64_t>(pair(kRegIntervalL, kRegIntervalH)) * kClockPs;
    std::lock_guard<std::mutex> lk(mtx_);
    if (!enabled_ || overflow_)
        return;
    if (!frames_.empty() && stamp.start_ps - frames_.back().start_ps < interval_ps)
        return;
    frames_.push_back(stamp);
    if (frames_.size() >= limit)
        overflow_ = true;
}

void SimRecordEngine::on_play_end() {
    const std::uint32_t start = pair(kRegPlayStartL, kRegPlayStartH);
    const std::uint32_t end = pair(kRegPlayEndL, kRegPlayEndH);
    std::optional<SimAcquisition::CaptureStamp> frame;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (start == end && start < frames_.size())
            frame = frames_[start];
    }
    if (frame)
        acq_.request_replay(*frame);
}

std::uint16_t SimRecordEngine::on_read(std::uint16_t addr) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (addr == kRegOverflow)
        return overflow_ ? 1 : 0;
    std::uint32_t total = static_cast<std::uint32_t>(frames_.size());
    if (overflow_ && total > 0)
        --total;
    return static_cast<std::uint16_t>(addr == kRegTotalL ? total & 0xFFFF : total >> 16);
}

std::size_t SimRecordEngine::frames() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return frames_.size();
}

bool SimRecordEngine::overflow() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return overflow_;
}

std::int64_t SimRecordEngine::frame_time(std::size_t k) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return k < frames_.size() ? frames_[k].start_ps : -1;
}

SimRecordEngine& sim_record_engine() {
    static SimRecordEngine* engine = new SimRecordEngine(sim_fpga(), sim_acquisition());  // lives for the process
    return *engine;
}

} // namespace osc::sim
