// Signal synthesis of the serial buses: UART, I2C, SPI, 1-Wire, scripted fields and I3C.
#include "board/sim/fpga/SimBusSynth.h"

#include <algorithm>
#include <cmath>

namespace osc::sim::bus_synth {

// Field codes the decoder reports, per protocol (those the trigger block compares are shared).
using namespace bus_field;

// ------------------------------------------------------------------ UART (also LIN bytes)

// One character; returns where its data bits began and ended.
void uart_char(Wave& w, std::size_t line, bool inv, double bit, const UartFormat& f, std::uint32_t value,
               bool bad_parity, bool bad_stop, double* data_from, double* data_to) {
    auto out = [&](bool one) { w.set(line, one != inv); w.wait(bit); };
    out(false);
    *data_from = w.now();
    int ones = 0;
    for (int k = 0; k < f.data_bits; ++k) {
        const int b = f.msb_first ? f.data_bits - 1 - k : k;
        const bool one = (value >> b) & 1u;
        ones += one;
        out(one);
    }
    *data_to = w.now();
    if (f.parity != 0) {
        bool p = f.parity == 1 ? (ones % 2 == 0) : (ones % 2 == 1);
        out(bad_parity ? !p : p);
    }
    for (int k = 0; k < f.stop_bits; ++k)
        out(!(bad_stop && k == 0));
    w.set(line, !inv);
}

bool build_uart(const json& j, SimBusStream* s, std::string*) {
    UartFormat f;
    f.data_bits = static_cast<int>(std::clamp<std::uint32_t>(u32(j, "data_bits", 8), 5, 8));
    const std::string parity = j.value("parity", std::string("none"));
    f.parity = parity == "odd" ? 1 : parity == "even" ? 2 : 0;
    f.stop_bits = u32(j, "stop_bits", 1) == 2 ? 2 : 1;
    f.msb_first = flag(j, "msb_first", false);
    const bool inv = flag(j, "inverted", false);
    const double bit = 1e12 / s->rate;
    std::vector<std::vector<std::uint32_t>> frames;
    if (j.contains("text") && j["text"].is_string()) {
        std::vector<std::uint32_t> f1;
        for (unsigned char c : j["text"].get<std::string>())
            f1.push_back(c);
        frames.push_back(f1);
    }
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            std::vector<std::uint32_t> f1;
            if (fr.is_array())
                for (const json& v : fr)
                    if (v.is_number())
                        f1.push_back(v.get<std::uint32_t>());
            frames.push_back(f1);
        }
    std::vector<std::uint32_t> bad_parity, bad_stop;
    if (j.contains("errors") && j["errors"].is_array())
        for (const json& e : j["errors"]) {
            const std::uint32_t at = u32(e, "index", 0);
            (e.value("kind", std::string()) == "framing" ? bad_stop : bad_parity).push_back(at);
        }
    const double gap = num(j, "gap", 1) * bit, frame_gap = num(j, "frame_gap", 20) * bit;
    Wave w(1, !inv);
    w.wait(frame_gap / 2);
    std::uint32_t index = 0;
    for (const auto& fr : frames) {
        w.frame();
        for (std::uint32_t v : fr) {
            double a = 0, b = 0;
            const bool bp = f.parity != 0 && contains(bad_parity, index), bs = contains(bad_stop, index);
            uart_char(w, 0, inv, bit, f, v & ((1u << f.data_bits) - 1), bp, bs, &a, &b);
            w.field(kUartData, v & ((1u << f.data_bits) - 1), a, b - 1, bp || bs);
            w.wait(gap);
            ++index;
        }
        w.wait(frame_gap);
    }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ I2C

bool build_i2c(const json& j, SimBusStream* s, std::string* error) {
    if (!has_lines(*s, 2, "i2c needs two inputs (SCL, SDA)", error))
        return false;
    const double q = 1e12 / s->rate / 4;  // quarter of a clock period
    Wave w(2, true);
    constexpr std::size_t SCL = 0, SDA = 1;
    w.wait(20 * q);
    auto bit = [&](bool one, double* rise) {
        w.set(SDA, one);
        w.wait(q);
        w.set(SCL, true);
        if (rise)
            *rise = w.now();
        w.wait(2 * q);
        w.set(SCL, false);
        w.wait(q);
    };
    // A byte and its acknowledge; the byte's field spans its first to its eighth clock.
    auto byte = [&](std::uint32_t v, bool ack, std::uint8_t code, std::uint32_t value) {
        double first = 0, last = 0;
        for (int k = 7; k >= 0; --k)
            bit((v >> k) & 1u, k == 7 ? &first : k == 0 ? &last : nullptr);
        w.field(code, value, first, last);
        double r = 0;
        bit(!ack, &r);
        w.field(kI2cAck, ack ? 1 : 0, r, r);
    };
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            const std::uint32_t addr = u32(fr, "address", 0x50);
            const bool read = flag(fr, "read", false), ten = flag(fr, "ten_bit", false);
            const auto data = words(fr, "data");
            const auto nack = words(fr, "nack");
            w.frame();
            // START: SDA falls while SCL is high.
            w.set(SDA, false);
            w.wait(q);
            w.set(SCL, false);
            w.wait(q);
            const std::uint8_t acode = read ? kI2cAddrRead : kI2cAddrWrite;
            if (ten) {
                double first = 0, last = 0, r1 = 0, r2 = 0;
                const std::uint32_t hi = 0xF0 | ((addr >> 7) & 6u) | (read ? 1u : 0u);
                for (int k = 7; k >= 0; --k)
                    bit((hi >> k) & 1u, k == 7 ? &first : nullptr);
                bit(false, &r1);
                for (int k = 7; k >= 0; --k)
                    bit((addr >> k) & 1u, k == 0 ? &last : nullptr);
                w.field(acode, addr & 0x3FF, first, last);
                bit(false, &r2);
                w.field(kI2cAck, 1, r1, r1);
                w.field(kI2cAck, 1, r2, r2);
            } else {
                byte((addr & 0x7F) << 1 | (read ? 1u : 0u), !contains(nack, 0xFFFFFFFFu), acode, addr & 0x7F);
            }
            for (std::size_t k = 0; k < data.size(); ++k)
                byte(data[k] & 0xFF, !contains(nack, static_cast<std::uint32_t>(k)), kI2cData, data[k] & 0xFF);
            // STOP: SDA rises while SCL is high.
            w.set(SDA, false);
            w.wait(q);
            w.set(SCL, true);
            w.wait(q);
            w.set(SDA, true);
            w.wait(20 * q);
        }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ SPI

bool build_spi(const json& j, SimBusStream* s, std::string* error) {
    if (!has_lines(*s, 3, "spi needs three inputs (clock, MOSI, chip select)", error))
        return false;
    const int bits = static_cast<int>(std::clamp<std::uint32_t>(u32(j, "bits", 8), 4, 32));
    const bool msb = flag(j, "msb_first", true), cs_low = flag(j, "cs_active_low", true);
    const double half = 1e12 / s->rate / 2;
    // The clock is high for "duty" of each bit; MOSI changes as the clock falls (at the start
    // of the low part). "cs_setup_ns" runs from chip select to the first rising clock edge,
    // "cs_hold_ns" from the last falling clock edge to chip select going inactive.
    const double duty = std::clamp(num(j, "duty", 0.5), 0.05, 0.95);
    const double high = 2 * half * duty, low = 2 * half - high;
    const double setup = std::max(num(j, "cs_setup_ns", 3 * half / 1000) * 1000, low);
    const double hold = std::max(num(j, "cs_hold_ns", 2 * half / 1000) * 1000, 0.0);
    constexpr std::size_t CLK = 0, MOSI = 1, CS = 2;
    Wave w(3, false);
    w.idle_level(CS, cs_low);
    w.wait(16 * half);
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            w.frame();
            w.set(CS, !cs_low);
            w.wait(setup - low);
            const std::size_t words = fr.is_array() ? fr.size() : 0;
            for (std::size_t n = 0; n < words; ++n) {
                const json& v = fr[n];
                const std::uint32_t word = v.is_number() ? v.get<std::uint32_t>() : 0;
                double first = 0, last = 0;
                for (int k = 0; k < bits; ++k) {
                    const int b = msb ? bits - 1 - k : k;
                    w.set(MOSI, (word >> b) & 1u);
                    w.wait(low);
                    w.set(CLK, true);  // sampled on the rising edge
                    (k == 0 ? first : last) = w.now();
                    if (bits == 1)
                        last = first;
                    w.wait(high);
                    w.set(CLK, false);
                }
                const std::uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
                w.field(kSpiWord, word & mask, first, last);
                w.wait(n + 1 < words ? 2 * half : hold);
            }
            w.set(CS, cs_low);
            w.set(MOSI, false);
            w.wait(16 * half);
        }
    w.finish(s);
    // A runt on one line: a triangle "height" of the swing high towards the other level,
    // "width_ns" wide, centred "at_ns" into each pass.
    if (auto g = j.find("glitch"); g != j.end() && g->is_object()) {
        static const char* const names[3] = {"clock", "mosi", "cs"};
        const std::string line = g->value("line", std::string("clock"));
        for (std::size_t l = 0; l < 3; ++l)
            if (line == names[l])
                s->runts.push_back({l, std::llround(num(*g, "at_ns", 0) * 1000), std::llround(num(*g, "width_ns", 10) * 1000),
                                    std::clamp(num(*g, "height", 0.5), 0.0, 1.0)});
    }
    return true;
}

// ------------------------------------------------------------------ 1-Wire

// Standard speed: a 500 us reset, the presence pulse 30 us after its end for 120 us, then
// 70 us time slots, a 1 held low for 6 us and a 0 for 60 us, least significant bit first.
// The line idles high. "rate" becomes the slot rate.
bool build_onewire(const json& j, SimBusStream* s, std::string*) {
    constexpr double us = 1e6;
    constexpr double kReset = 500 * us, kPresenceWait = 30 * us, kPresence = 120 * us, kResetHigh = 500 * us;
    constexpr double kSlot = 70 * us, kLowOne = 6 * us, kLowZero = 60 * us;
    s->rate = 1e12 / kSlot;
    Wave w(1, true);
    w.wait(4 * kSlot);
    auto byte = [&](std::uint32_t v, std::uint8_t code) {
        const double from = w.now();
        for (int b = 0; b < 8; ++b) {
            const bool one = (v >> b) & 1u;
            w.set(0, false);
            w.wait(one ? kLowOne : kLowZero);
            w.set(0, true);
            w.wait(kSlot - (one ? kLowOne : kLowZero));
        }
        w.field(code, v & 0xFF, from, w.now() - 1);
    };
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            w.frame();
            const double fall = w.now();
            w.set(0, false);
            w.wait(kReset);
            w.field(kOwReset, 0, fall, w.now() - 1);
            w.set(0, true);
            const double rise = w.now();
            const bool present = flag(fr, "presence", true);
            w.wait(kPresenceWait);
            const double pulse = w.now();
            if (present)
                w.set(0, false);
            w.wait(kPresence);
            w.set(0, true);
            w.field(kOwPresence, present ? 1 : 0, pulse, w.now() - 1);
            w.wait(rise + kResetHigh - w.now());
            const std::uint32_t rom = u32(fr, "rom_command", 0xCC);
            byte(rom, kOwRomCommand);
            // Read ROM and Match ROM carry the 64-bit address: family, six ID bytes, CRC.
            const auto id = words(fr, "rom_id");
            if ((rom == 0x33 || rom == 0x55) && id.size() == 8)
                for (std::size_t k = 0; k < 8; ++k)
                    byte(id[k], k == 0 ? kOwFamily : k == 7 ? kOwIdCrc : kOwId);
            if (fr.contains("command"))
                byte(u32(fr, "command", 0), kOwDeviceCommand);
            for (std::uint32_t d : words(fr, "data"))
                byte(d, kOwData);
            w.wait(num(j, "frame_gap", 4) * kSlot);
        }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ scripted fields

bool build_script(const json& j, SimBusStream* s, std::string*) {
    const double bit = 1e12 / s->rate;
    Wave w(1, false);
    w.wait(10 * bit);
    w.frame();
    if (j.contains("fields") && j["fields"].is_array())
        for (const json& fd : j["fields"]) {
            const int bits = static_cast<int>(std::clamp<std::uint32_t>(u32(fd, "bits", 8), 1, 32));
            const std::uint32_t v = u32(fd, "value", 0);
            const double from = w.now();
            for (int k = bits - 1; k >= 0; --k) {
                w.set(0, (v >> k) & 1u);
                w.wait(bit);
            }
            w.field(static_cast<std::uint8_t>(u32(fd, "code", 0) & 0x7F), v, from, w.now() - 1, flag(fd, "flag", false));
            w.set(0, false);
            w.wait(bit);
        }
    w.wait(num(j, "frame_gap", 20) * bit);
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ I3C

// SDR transfers in the I2C timing: a private transfer sends the target's address with its
// direction bit and an acknowledge, a broadcast command (a frame with "ccc") the broadcast
// address 0x7E for writing, its acknowledge and the command code; every data byte (and the
// command code) is followed by its transition bit, odd parity over the byte.
bool build_i3c(const json& j, SimBusStream* s, std::string* error) {
    if (!has_lines(*s, 2, "i3c needs two inputs (SCL, SDA)", error))
        return false;
    const double q = 1e12 / s->rate / 4;
    Wave w(2, true);
    constexpr std::size_t SCL = 0, SDA = 1;
    w.wait(20 * q);
    auto bit = [&](bool one) {
        w.set(SDA, one);
        w.wait(q);
        w.set(SCL, true);
        w.wait(2 * q);
        w.set(SCL, false);
        w.wait(q);
    };
    // Eight bits, most significant first, then the ninth (acknowledge or transition bit).
    auto byte = [&](std::uint32_t v, bool ninth, std::uint8_t code, std::uint32_t value) {
        const double from = w.now();
        for (int k = 7; k >= 0; --k)
            bit((v >> k) & 1u);
        w.field(code, value, from, w.now() - 1);
        bit(ninth);
    };
    auto parity = [](std::uint32_t v) {
        int ones = 0;
        for (int k = 0; k < 8; ++k)
            ones += (v >> k) & 1u;
        return ones % 2 == 0;
    };
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            w.frame();
            w.set(SDA, false); // START
            w.wait(q);
            w.set(SCL, false);
            w.wait(q);
            if (fr.contains("ccc")) {
                byte(0x7E << 1, false, kI3cAddrWrite, 0x7E);
                const std::uint32_t ccc = u32(fr, "ccc", 0) & 0xFF;
                byte(ccc, parity(ccc), kI3cCcc, ccc);
            } else {
                const bool read = flag(fr, "read", false);
                const std::uint32_t addr = u32(fr, "address", 0x08) & 0x7F;
                byte(addr << 1 | (read ? 1u : 0u), false, read ? kI3cAddrRead : kI3cAddrWrite, addr);
            }
            for (std::uint32_t d : words(fr, "data"))
                byte(d & 0xFF, parity(d & 0xFF), kI3cData, d & 0xFF);
            w.set(SDA, false); // STOP
            w.wait(q);
            w.set(SCL, true);
            w.wait(q);
            w.set(SDA, true);
            w.wait(20 * q);
        }
    w.finish(s);
    return true;
}

} // namespace osc::sim::bus_synth
