#include "board/sim/fpga/SimCounter.h"

#include "platform/mono_clock.h"

#include <cmath>

namespace osc::sim {
namespace {

constexpr int kCounters = 6;
constexpr int kDigital = 4;
constexpr int kExternal = 5;

std::uint16_t word(std::uint64_t v, int k) { return static_cast<std::uint16_t>(v >> (16 * k)); }

// Rising edges per second of an analog input: 0 for a level, noise, a signal without
// amplitude, or a generator output (this model does not follow the generator).
double edge_hz(const SimBoardSignals& s, int ch) {
    if (ch < 0 || ch > 3)
        return 0;
    const SignalSpec& spec = s.channel(ch);
    switch (spec.kind) {
    case SignalKind::sine:
    case SignalKind::square:
    case SignalKind::pulse:
    case SignalKind::triangle:
        return spec.frequency_hz > 0 && spec.amplitude_v > 0 ? spec.frequency_hz : 0.0;
    default:
        return 0;
    }
}

} // namespace

SimCounter::SimCounter(SimFpga& fpga) : fpga_(fpga) {
    last_ns_ = osc::mono_ns();
    auto rd = [this](std::uint16_t a) { return read_reg(a); };
    auto wr = [this](std::uint16_t a, std::uint16_t v) { write_reg(a, v); };
    fpga_.claim(kRegChannelPairs, kRegChannelPairs + 8 * 3 + 6, rd, nullptr);
    fpga_.claim(kRegDigitalPair, kRegDigitalPair + 6, rd, nullptr);
    fpga_.claim(kRegExternalPair, kRegExternalPair + 6, rd, nullptr);
    fpga_.claim(kRegTotals[0], kRegTotals[2] + 5, rd, nullptr);
    fpga_.claim(kRegTotals[3], kRegTotals[5] + 5, rd, nullptr);
    fpga_.claim(kRegTotalClear, kRegTotalEnable, nullptr, wr);
}

void SimCounter::set_signals(const SimBoardSignals& s) {
    std::lock_guard<std::mutex> lk(mtx_);
    signals_ = s;
    source_ = nullptr;
}

void SimCounter::set_signal_source(SignalSource src) {
    std::lock_guard<std::mutex> lk(mtx_);
    source_ = std::move(src);
}

double SimCounter::gate_seconds() const {
    return static_cast<double>(fpga_.peek(kRegGate)) * 65536.0 / kRefHz;
}

double SimCounter::edge_frequency(int ch) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return edge_hz(source_ ? source_() : signals_, ch);
}

double SimCounter::counter_frequency(int counter) const {
    return counter >= 0 && counter < 4 ? edge_frequency(counter) : 0.0;
}

std::uint32_t SimCounter::periods(int counter) const {
    const double f = counter_frequency(counter);
    const double gate = gate_seconds();
    if (f <= 0 || gate <= 0)
        return 0;
    // Periods that start within the gate; the small allowance keeps an exact product exact.
    const double n = std::ceil(f * gate - 1e-9);
    return n >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(n);
}

std::uint32_t SimCounter::reference(int counter) const {
    const double f = counter_frequency(counter);
    const std::uint32_t n = periods(counter);
    const double r = n > 0 ? std::round(static_cast<double>(n) / f * kRefHz) : std::round(gate_seconds() * kRefHz);
    return r >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(r);
}

void SimCounter::advance_totals_locked(std::int64_t now_ns) {
    const double dt = static_cast<double>(now_ns - last_ns_) * 1e-9;
    last_ns_ = now_ns;
    if (dt <= 0)
        return;
    if (!enable_)
        return;
    const SimBoardSignals s = source_ ? source_() : signals_;
    const double wrap = static_cast<double>(kTotalMask) + 1.0;
    for (int c = 0; c < kCounters; ++c) {
        if (!(enable_ & (1u << c)))
            continue;
        double& t = totals_[static_cast<std::size_t>(c)];
        t += edge_hz(s, c) * dt;  // the digital and external inputs carry nothing here
        if (t >= wrap)
            t = std::fmod(t, wrap);  // 48 bits wrap; the fraction of an edge is carried
    }
}

std::uint64_t SimCounter::total(int counter) {
    if (counter < 0 || counter >= kCounters)
        return 0;
    std::lock_guard<std::mutex> lk(mtx_);
    advance_totals_locked(osc::mono_ns());
    return static_cast<std::uint64_t>(std::floor(totals_[static_cast<std::size_t>(counter)])) & kTotalMask;
}

void SimCounter::write_reg(std::uint16_t addr, std::uint16_t value) {
    std::lock_guard<std::mutex> lk(mtx_);
    advance_totals_locked(osc::mono_ns());
    if (addr == kRegTotalEnable) {
        enable_ = value & 0x3F;
    } else if (addr == kRegTotalClear) {
        for (int c = 0; c < kCounters; ++c)
            if (value & (1u << c))
                totals_[static_cast<std::size_t>(c)] = 0;
    }
}

std::uint16_t SimCounter::read_reg(std::uint16_t addr) {
    auto pair_word = [this](int counter, std::uint16_t base, std::uint16_t a) -> std::uint16_t {
        const int off = a - base;
        if (off == 0 || off == 2)
            return word(periods(counter), off / 2);
        if (off == 4 || off == 6)
            return word(reference(counter), (off - 4) / 2);
        return 0;
    };
    if (addr >= kRegChannelPairs && addr < kRegChannelPairs + 32) {
        const int ch = (addr - kRegChannelPairs) / 8;
        return pair_word(ch, static_cast<std::uint16_t>(kRegChannelPairs + 8 * ch), addr);
    }
    if (addr >= kRegDigitalPair && addr < kRegDigitalPair + 8)
        return pair_word(kDigital, kRegDigitalPair, addr);
    if (addr >= kRegExternalPair && addr < kRegExternalPair + 8)
        return pair_word(kExternal, kRegExternalPair, addr);
    for (int c = 0; c < kCounters; ++c) {
        const int off = addr - kRegTotals[c];
        if (off >= 0 && off < 6)
            return (off & 1) ? 0 : word(total(c), off / 2);
    }
    return fpga_.peek(addr);
}

} // namespace osc::sim
