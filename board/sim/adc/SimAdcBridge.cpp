#include "board/sim/adc/SimAdcBridge.h"

#include <cstddef>

namespace osc::sim {
namespace {

constexpr std::uint16_t kTapFirst[2] = {0x428, 0x434};
constexpr std::uint16_t kReadbackFirst[2] = {0x1080, 0x108C};
constexpr std::uint16_t kShiftFirst[2] = {0x22C, 0x234};
// The chip-write log of a running program: every pass that sets a channel's range writes the
// chips again, so the log keeps the latest writes only (the older half goes at the limit).
constexpr std::size_t kChipLogLimit = 1 << 16;

int channel_of_code(int code) {
    switch (code) {
    case 0x02: return 0;
    case 0x04: return 1;
    case 0x08: return 2;
    case 0x10: return 3;
    default: return -1;
    }
}

} // namespace

SimAdcBridge::SimAdcBridge(SimFpga& fpga) : fpga_(fpga) {
    for (int a = 0; a < 2; ++a)
        for (int l = 0; l < 12; ++l) {
            // Windows of 5 to 8 taps at lane-dependent places, as a real board's skew gives.
            int lo = 4 + (l * 5 + a * 3) % 14;
            windows_[a][l] = {lo, lo + 4 + l % 4, (l * 3 + a) % 8};
            taps_[a][l] = -1;
            shifts_[a][l] = -1;
        }
    for (auto& chip : regs_)
        chip[0x55] = 32;  // full scale as the chip comes out of reset
    fpga_.claim(kRegGo, kRegGo, nullptr, [this](std::uint16_t, std::uint16_t v) {
        std::lock_guard<std::recursive_mutex> lk(mtx_);
        if (v != 0 && last_go_ == 0)
            transaction();
        last_go_ = v;
    });
    fpga_.claim(kRegLatch, kRegLatch, nullptr, [this](std::uint16_t, std::uint16_t v) {
        std::lock_guard<std::recursive_mutex> lk(mtx_);
        if (v == 0 && last_latch_ == 0)
            ready_ = false;
        if (v != 0 && last_latch_ == 0)
            ready_ = true;
        last_latch_ = v;
    });
    fpga_.claim(kRegReady, kRegReady,
                [this](std::uint16_t) -> std::uint16_t {
                    std::lock_guard<std::recursive_mutex> lk(mtx_);
                    return ready_ && !hold_ready_ ? 1 : 0;
                },
                nullptr);
    for (int a = 0; a < 2; ++a) {
        fpga_.claim(kTapFirst[a], static_cast<std::uint16_t>(kTapFirst[a] + 10), nullptr,
                    [this, a](std::uint16_t addr, std::uint16_t v) {
                        std::lock_guard<std::recursive_mutex> lk(mtx_);
                        int k = (addr - kTapFirst[a]) / 2;
                        taps_[a][2 * k] = v & 0xFF;
                        taps_[a][2 * k + 1] = v >> 8;
                        taps_written_ = true;
                    });
        fpga_.claim(kReadbackFirst[a], static_cast<std::uint16_t>(kReadbackFirst[a] + 10),
                    [this, a](std::uint16_t addr) { return readback(a, (addr - kReadbackFirst[a]) / 2); }, nullptr);
        fpga_.claim(kShiftFirst[a], static_cast<std::uint16_t>(kShiftFirst[a] + 6), nullptr,
                    [this, a](std::uint16_t addr, std::uint16_t v) {
                        std::lock_guard<std::recursive_mutex> lk(mtx_);
                        int g = (addr - kShiftFirst[a]) / 2;
                        for (int j = 0; j < 3; ++j)
                            shifts_[a][3 * g + j] = (v >> (5 * j)) & 0x1F;
                    });
    }
}

void SimAdcBridge::transaction() {
    std::uint16_t cmd = fpga_.peek(kRegCmd);
    std::uint16_t data = fpga_.peek(kRegData);
    int chip = (cmd >> 8) & 3;
    if (!(cmd & 0x8000)) {
        ++resets_[chip];
        return;
    }
    int reg = cmd & 0xFF;
    if (reg & 0x80) {
        int r = reg & 0x7F;
        fpga_.poke(kRegAnswer, r == 0x7D ? kChipId : regs_[chip][r]);
        return;
    }
    regs_[chip][reg & 0x7F] = data;
    if (!logging_)
        return;
    if (log_.size() >= kChipLogLimit)
        log_.erase(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(log_.size() - kChipLogLimit / 2));
    log_.push_back({chip, reg, data});
}

std::uint16_t SimAdcBridge::readback(int adc, int pair) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    std::uint16_t word = 0;
    for (int j = 0; j < 2; ++j) {
        int l = 2 * pair + j;
        const SimAdcLaneWindow& w = windows_[adc][l];
        int t = taps_[adc][l];
        std::uint16_t b = t >= w.lo && t <= w.hi ? static_cast<std::uint16_t>(w.shift) : 0xFF;
        word |= static_cast<std::uint16_t>(b << (8 * j));
    }
    return word;
}

void SimAdcBridge::set_lane_window(int adc, int lane, SimAdcLaneWindow w) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    windows_[adc & 1][lane % 12] = w;
}

SimAdcLaneWindow SimAdcBridge::lane_window(int adc, int lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return windows_[adc & 1][lane % 12];
}

void SimAdcBridge::hold_ready(bool hold) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    hold_ready_ = hold;
}

std::uint16_t SimAdcBridge::chip_reg(int chip, int reg) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return regs_[chip & 3][reg & 0x7F];
}

std::vector<SimAdcChipWrite> SimAdcBridge::chip_writes() const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return log_;
}

void SimAdcBridge::clear_chip_writes() {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    log_.clear();
}

void SimAdcBridge::set_logging(bool keep) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    logging_ = keep;
    if (!keep)
        std::vector<SimAdcChipWrite>().swap(log_);
}

int SimAdcBridge::chip_resets(int chip) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return resets_[chip & 3];
}

int SimAdcBridge::lane_tap(int adc, int lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return taps_[adc & 1][lane % 12];
}

int SimAdcBridge::lane_shift(int adc, int lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return shifts_[adc & 1][lane % 12];
}

bool SimAdcBridge::lane_aligned(int adc, int lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    const SimAdcLaneWindow& w = windows_[adc & 1][lane % 12];
    int t = taps_[adc & 1][lane % 12];
    return t >= w.lo && t <= w.hi && shifts_[adc & 1][lane % 12] == w.shift;
}

bool SimAdcBridge::lanes_set() const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return taps_written_;
}

bool SimAdcBridge::sample_lane_ok(int sample_lane) const {
    if (!lanes_set())
        return true;
    int l = ((sample_lane % 8) + 8) % 8;
    return lane_aligned(0, l) && (l + 8 >= 12 || lane_aligned(0, l + 8));
}

std::vector<int> SimAdcBridge::routed_channels() const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    std::uint16_t a = regs_[0][0x3A];
    std::uint16_t b = regs_[0][0x3B];
    switch (regs_[0][0x31]) {
    case 1: return {channel_of_code(a & 0xFF)};
    case 2: return {channel_of_code(b & 0xFF), channel_of_code(a & 0xFF)};
    case 4: return {channel_of_code(b >> 8), channel_of_code(b & 0xFF), channel_of_code(a >> 8), channel_of_code(a & 0xFF)};
    default: return {};
    }
}

double SimAdcBridge::sample_rate() const {
    switch (fpga_.peek(kRegChannelMode) & 0xFF) {
    case 1: return 625e6;
    case 2: return 312.5e6;
    default: return 1.25e9;
    }
}

void SimAdcBridge::set_errors(const SimAdcErrors& e) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    errors_ = e;
}

int SimAdcBridge::core_half(int ch, int sample_lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    const int l = ((sample_lane % 8) + 8) % 8;
    const std::uint16_t mode = regs_[0][0x31];
    if (mode != 2 && mode != 4)
        return l;
    const std::vector<int> routed = routed_channels();
    int p = 0;
    for (std::size_t i = 0; i < routed.size(); ++i)
        if (routed[i] == ch) {
            p = static_cast<int>(i);
            break;
        }
    int core = 3 - p;
    if (mode == 2) {
        const bool first_of_pair = (l / 2) % 2 == 1;
        core = p == 0 ? (first_of_pair ? 3 : 2) : (first_of_pair ? 1 : 0);
    }
    return 2 * core + l % 2;
}

double SimAdcBridge::lane_gain(int ch, int sample_lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    if (!errors_.on)
        return 1.0;
    const int h = core_half(ch, sample_lane);
    std::uint16_t word = regs_[0][0x34 + h / 2];
    int code = static_cast<std::int8_t>(h % 2 ? word >> 8 : word & 0xFF);
    int fs = regs_[0][0x55] & 0x3F;
    return errors_.gain[static_cast<std::size_t>(h)] * (1.0 + errors_.fullscale) * (1.0 + code * kGainPerCode) /
           (1.0 + kFullScaleStep * (fs - 32));
}

double SimAdcBridge::lane_offset(int ch, int sample_lane) const {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    if (!errors_.on)
        return 0.0;
    const int h = core_half(ch, sample_lane);
    std::uint16_t raw = regs_[0][0x60 + h] & 0x3FFF;
    int code = raw & 0x2000 ? static_cast<int>(raw) - 0x4000 : raw;
    return errors_.offset[static_cast<std::size_t>(h)] + kLevelPerOffsetCode * code;
}

SimAdcBridge& sim_adc_bridge() {
    static SimAdcBridge bridge(sim_fpga());
    return bridge;
}

} // namespace osc::sim
