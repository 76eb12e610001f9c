#include "plugins/awg/ka_awg_reg.h"

#include "plugins/awg/awg_command_queue.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "board/api/spiDriver.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr long double kWl = 281474976710656.0L;  // 2^48
constexpr std::uint64_t kMask48 = 0xFFFFFFFFFFFFull;

// The words of one operation, queued together when it ends.
class Words {
public:
    Words& word(std::uint16_t reg, std::uint16_t value) {
        w_.push_back({reg, value});
        return *this;
    }
    Words& select(std::uint8_t ch) { return reg(ka_awg_reg::kChannelSelect, ch); }
    Words& reg(std::uint16_t r, std::uint16_t v) { return word(ka_awg_reg::kAddress, r).word(r, v); }
    Words& w32(std::uint16_t r, std::uint32_t v) {
        return word(ka_awg_reg::kAddress, r)
            .word(r, static_cast<std::uint16_t>(v))
            .word(static_cast<std::uint16_t>(r + 2), static_cast<std::uint16_t>(v >> 16));
    }
    Words& w48(std::uint16_t r, std::uint64_t v) {
        return word(ka_awg_reg::kAddress, r)
            .word(r, static_cast<std::uint16_t>(v))
            .word(static_cast<std::uint16_t>(r + 2), static_cast<std::uint16_t>(v >> 16))
            .word(static_cast<std::uint16_t>(r + 4), static_cast<std::uint16_t>(v >> 32));
    }
    // The three table uploads: reset the write position, then the descriptor.
    Words& table_start(std::uint8_t ch, std::uint8_t type) {
        reg(ka_awg_reg::kTableReset, 1).reg(ka_awg_reg::kTableReset, 0).reg(ka_awg_reg::kTableReset, 1);
        const auto descriptor = static_cast<std::uint8_t>(type + (ch == 1 ? 0x10 : 0));
        return reg(ka_awg_reg::kTableDescriptor, descriptor);
    }
    void reserve(std::size_t n) { w_.reserve(n); }
    void send() {
        if (!w_.empty())
            awg_command_queue::append(w_.data(), w_.size());
    }

private:
    std::vector<awg_reg_word> w_;
};

// A phase on the 48-bit period scale, kept inside the register's range.
std::uint64_t period_fraction(long double v) {
    if (!(v > 0))
        return 0;
    if (v >= static_cast<long double>(kMask48))
        return kMask48;
    return static_cast<std::uint64_t>(v);
}

template <typename T>
void send_table(std::uint8_t ch, std::uint8_t type, const T* values, std::size_t count) {
    Words w;
    w.reserve(count + 10);
    w.select(ch).table_start(ch, type);
    for (std::size_t i = 0; values && i < count; ++i)
        w.word(ka_awg_reg::kTableData, static_cast<std::uint16_t>(values[i]));
    w.send();
}

} // namespace

std::uint64_t ka_awg_reg::frequency_word(double hz) {
    const long double v = std::ceil(static_cast<long double>(hz) * kWl / static_cast<long double>(kClockHz));
    return period_fraction(v);
}

std::uint32_t ka_awg_reg::phase_word(double degrees) {
    double p = degrees;
    if (p > 360 || p < -360)
        p = std::fmod(p, 360.0);
    if (p < 0)
        p += 360;
    const double w = std::trunc(p * 4294967295.0 / 360.0);
    return w >= 4294967295.0 ? 0xFFFFFFFFu : (w > 0 ? static_cast<std::uint32_t>(w) : 0u);
}

std::uint64_t ka_awg_reg::depth_word(double percent) {
    return period_fraction(std::ceil(static_cast<long double>(percent) * (kWl / 2) / 100.0L));
}

std::uint64_t ka_awg_reg::deviation_word(double hz) {
    return period_fraction(std::ceil(2.0L * static_cast<long double>(hz) * kWl / static_cast<long double>(kClockHz)));
}

void ka_awg_reg::edge_slope(std::uint64_t u, double t, std::uint32_t* mantissa, std::uint16_t* exponent) {
    *mantissa = 0;
    *exponent = 0;
    const double ut = static_cast<double>(u) * t;
    if (!(ut > 0))
        return;
    double x = 0.268435456 / ut;
    std::uint16_t n = 0;
    // Doubling reaches 65536 from any positive double within about 1100 steps.
    while (x < 65536.0 && n < 2000) {
        x *= 2;
        ++n;
    }
    *exponent = n;
    *mantissa = x >= 18446744073709551615.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(static_cast<std::uint64_t>(x));
}

std::uint64_t ka_awg_reg::edge_reciprocal(double t) {
    if (!(t > 0))
        return 0;
    return period_fraction(std::trunc(1125899.906842624L / static_cast<long double>(t)));
}

std::uint16_t ka_awg_reg::offset_data(int port, std::uint16_t value) {
    if (value & 0x8000)
        return value;
    const int p = ((port % 8) + 8) % 8;
    return static_cast<std::uint16_t>(p * 4096 + (value & 0x0FFF));
}

void ka_awg_reg::ka_awg_reg_init() {
    // The driver lives for the process; a later bring-up (a test re-attaching the node)
    // reopens the same one.
    static spiDriver* spi = spiDriver::create();
    spi->init(kDevice, 0);
    awg_command_queue::set_device(spi);

    for (std::uint16_t w : {0x0020, 0x0000, 0x4432, 0x4503, 0x4032, 0x4103})
        gen_dac_write(w);
    for (std::uint16_t w : {0x0340, 0x1048, 0x1704, 0x0B00, 0x0CD1, 0x0DC5, 0x0A00, 0x1802, 0x1800, 0x1BE4, 0x1C01,
                            0x1D01, 0x1E01})
        gen_dac_write(w);

    for (std::uint16_t w : {0xF000, 0x800C, 0xA00C, 0x9000})
        offset_config(0, w);
    for (int port = 0; port < 4; ++port)
        offset_config(port, 2048);
    for (int port = 4; port < 6; ++port)
        offset_config(port, 2000);
    std::printf("overload_code=%x\r\n", 0);

    if (OSC_LOG_ON()) {
        DEBUG_HEADER();
        std::printf("\33[1;37m///////////////////////////////////\r");
    }
}

void ka_awg_reg::push(std::uint16_t reg, std::uint16_t value) { Words().word(reg, value).send(); }

void ka_awg_reg::select_channel(std::uint8_t ch) { Words().select(ch).send(); }

void ka_awg_reg::write_register(std::uint16_t reg, std::uint16_t value) { Words().reg(reg, value).send(); }

void ka_awg_reg::write32(std::uint16_t reg, std::uint32_t value) { Words().w32(reg, value).send(); }

void ka_awg_reg::write48(std::uint16_t reg, std::uint64_t value) { Words().w48(reg, value).send(); }

void ka_awg_reg::write_channel_register(std::uint8_t ch, std::uint16_t reg, std::uint16_t value) {
    Words().select(ch).reg(reg, value).send();
}

void ka_awg_reg::set_output_type(std::uint8_t ch, std::uint16_t type) { write_channel_register(ch, kOutputType, type); }

void ka_awg_reg::set_wave_source(std::uint8_t ch, std::uint16_t source) {
    write_channel_register(ch, kWaveSource, source);
}

void ka_awg_reg::set_frequency(std::uint8_t ch, double hz) {
    Words().select(ch).w48(kFrequency, frequency_word(hz)).send();
}

void ka_awg_reg::set_phase(std::uint8_t ch, double degrees) { Words().select(ch).w32(kPhase, phase_word(degrees)).send(); }

void ka_awg_reg::set_amp_scale(std::uint8_t ch, std::uint16_t value) { write_channel_register(ch, kAmpScale, value); }

void ka_awg_reg::set_attenuator(std::uint8_t ch, std::uint8_t code) { write_channel_register(ch, kAttenuator, code); }

void ka_awg_reg::set_output_onoff(std::uint8_t ch, bool on) { write_channel_register(ch, kOutputSwitch, on ? 1 : 0); }

void ka_awg_reg::set_output_reverse(std::uint8_t ch_id, bool is_reverse) {
    write_channel_register(ch_id, kInvert, is_reverse ? 1 : 0);
    if (OSC_LOG_ON()) {
        DEBUG_HEADER();
        std::printf("set_output_reverse ch_id=%d is_reverse=%d\r\n", ch_id, is_reverse ? 1 : 0);
    }
}

void ka_awg_reg::set_mod_freq(std::uint8_t ch, double hz) {
    Words().select(ch).w48(kModFrequency, frequency_word(hz)).send();
}

void ka_awg_reg::set_mod_depth(std::uint8_t ch, double percent) {
    Words().select(ch).w48(kModAmount, depth_word(percent)).send();
}

void ka_awg_reg::set_ch_mod_freq_dev(std::uint8_t ch, double hz) {
    if (OSC_LOG_ON()) {
        DEBUG_HEADER();
        std::printf("set_ch_mod_freq_dev: %f\r\n", 2 * hz);
    }
    Words().select(ch).w48(kModAmount, deviation_word(hz)).send();
}

void ka_awg_reg::set_mod_source(std::uint8_t ch, std::uint16_t source) { write_channel_register(ch, kModSource, source); }

void ka_awg_reg::apply_update() { Words().reg(kApply, 0).reg(kApply, 3).reg(kApply, 0).send(); }

void ka_awg_reg::send_base_wave(std::uint8_t ch, std::uint8_t type, const std::int16_t* samples, std::size_t count) {
    std::printf("开始发送基波\r");
    send_table(ch, type, samples, count);
    std::printf("基波发送完成\r");
}

void ka_awg_reg::send_mod_wave(std::uint8_t ch, std::uint8_t type, const std::int16_t* samples, std::size_t count) {
    send_table(ch, type, samples, count);
}

void ka_awg_reg::send_amp_cal_table(std::uint8_t ch, const std::uint16_t* values, std::size_t count) {
    send_table(ch, kTableAmpCal, values, count);
}

void ka_awg_reg::SetPulseParam(std::uint8_t ch, double hz, double duty, double rise, double fall) {
    const double w48 = static_cast<double>(kW);
    const double r = 1.25 * rise - 3e-9;
    const double l = 1.25 * fall - 3e-9;
    const double a = r * w48 * hz;
    const double m = duty * w48 / 100.0 + a / 2;
    const double h = l * w48 * hz / 2;
    const std::uint64_t u = frequency_word(hz);
    std::uint32_t rise_m = 0, fall_m = 0;
    std::uint16_t rise_e = 0, fall_e = 0;
    edge_slope(u, static_cast<double>(r), &rise_m, &rise_e);
    edge_slope(u, static_cast<double>(l), &fall_m, &fall_e);

    Words w;
    w.select(ch)
        .w48(kRiseEnd, period_fraction(std::trunc(a)))
        .w48(kFallStart, period_fraction(std::trunc(m - h)))
        .w48(kFallEnd, period_fraction(std::trunc(m + h)));
    w.word(kAddress, kRiseMantissa)
        .word(kRiseMantissa, static_cast<std::uint16_t>(rise_m))
        .word(kRiseMantissa + 2, static_cast<std::uint16_t>(rise_m >> 16))
        .reg(kRiseExponent, rise_e);
    w.word(kAddress, kFallMantissa)
        .word(kFallMantissa, static_cast<std::uint16_t>(fall_m))
        .word(kFallMantissa + 2, static_cast<std::uint16_t>(fall_m >> 16))
        .reg(kFallExponent, fall_e);
    w.w48(kRiseReciprocal, edge_reciprocal(static_cast<double>(r)))
        .w48(kFallReciprocal, edge_reciprocal(static_cast<double>(l)))
        .send();
}

void ka_awg_reg::SetRampParam(std::uint8_t ch, double hz, double symmetry) {
    const double period = hz == 0 ? 1.0 : 1.0 / hz;
    const double rise = symmetry * period / 100.0;
    const double fall = period - rise;
    std::printf("SetRampParam _rise=%f _fall=%f\n", rise, fall);
    const std::uint64_t a = period_fraction(std::trunc(rise * static_cast<double>(kW) * hz));
    const std::uint64_t u = frequency_word(hz);
    std::uint32_t rise_m = 0, fall_m = 0;
    std::uint16_t rise_e = 0, fall_e = 0;
    edge_slope(u, static_cast<double>(rise), &rise_m, &rise_e);
    edge_slope(u, static_cast<double>(fall), &fall_m, &fall_e);

    Words w;
    w.select(ch).w48(kRiseEnd, a).w48(kFallStart, a).w48(kFallEnd, kMask48);
    w.word(kAddress, kRiseMantissa)
        .word(kRiseMantissa, static_cast<std::uint16_t>(rise_m))
        .word(kRiseMantissa + 2, static_cast<std::uint16_t>(rise_m >> 16))
        .reg(kRiseExponent, static_cast<std::uint16_t>(rise_e + 1));
    w.word(kAddress, kFallMantissa)
        .word(kFallMantissa, static_cast<std::uint16_t>(fall_m))
        .word(kFallMantissa + 2, static_cast<std::uint16_t>(fall_m >> 16))
        .reg(kFallExponent, fall_e);
    w.w48(kRiseReciprocal, edge_reciprocal(static_cast<double>(rise)))
        .w48(kFallReciprocal, edge_reciprocal(static_cast<double>(fall)))
        .send();
}

void ka_awg_reg::gen_dac_write(std::uint16_t word) {
    Words()
        .reg(kGenDacStrobe, 0)
        .reg(kGenDacStrobe, 0)
        .reg(kGenDacData, word)
        .reg(kGenDacStrobe, 1)
        .reg(kGenDacStrobe, 0)
        .send();
    std::printf("///////////////////////////////////%x\r\n", word);
}

void ka_awg_reg::offset_config(int port, std::uint16_t value) {
    if (OSC_LOG_ON()) {
        DEBUG_HEADER();
        std::printf("offset_config port=%d value=%d\r\n", port, value);
    }
    Words()
        .reg(kOffsetStrobe, 0)
        .reg(kOffsetData, offset_data(port, value))
        .reg(kOffsetStrobe, 1)
        .reg(kOffsetStrobe, 0)
        .send();
    osc::sleep_ms(1);
}

void ka_awg_reg::set_offset_dac(std::uint8_t ch, std::uint16_t coarse, std::uint16_t fine) {
    std::printf("set_offset_dac ch=%d valueCoarse=%d valueFine=%d\r\n", ch, coarse, fine);
    if (ch == 0) {
        offset_config(0, fine);
        offset_config(1, coarse);
    } else if (ch == 1) {
        offset_config(3, fine);
        offset_config(2, coarse);
    }
}

void ka_awg_reg::get_overload_code(std::uint16_t&) const {}
