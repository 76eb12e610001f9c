#include "board/sim/fpga/SimBusSignals.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace osc::sim {
namespace {

using json = nlohmann::json;

// Field codes the decoder reports, per protocol (those the trigger block compares are shared).
using namespace bus_field;
constexpr std::uint8_t kLinBreak = 12, kLinSync = 13, kLinSyncBad = 28, kLinChecksum = 14,
                       kLinChecksumBad = 15;

// Levels of the lines of one pass, built bit by bit on a time cursor (ps, kept as a double so
// bit times that are not whole picoseconds do not drift).
class Wave {
public:
    Wave(std::size_t lines, bool idle) : cur_(lines, idle), idle_(lines, idle), edges_(lines) {}
    void set(std::size_t line, bool v) {
        if (cur_[line] != v) {
            edges_[line].push_back(std::llround(t_));
            cur_[line] = v;
        }
    }
    void idle_level(std::size_t line, bool v) { cur_[line] = idle_[line] = v; }
    // A return-to-zero line: it starts at its null level; set_null moves it there and away.
    void three_level() {
        null_cur_.assign(cur_.size(), true);
        null_edges_.assign(cur_.size(), {});
    }
    void set_null(std::size_t line, bool v) {
        if (null_cur_[line] != v) {
            null_edges_[line].push_back(std::llround(t_));
            null_cur_[line] = v;
        }
    }
    void wait(double ps) { t_ += ps; }
    double now() const { return t_; }
    void frame() { starts_.push_back(std::llround(t_)); }
    void field(std::uint8_t code, std::uint32_t value, double from, double to, bool flag = false) {
        fields_.push_back({code, flag, value, std::llround(from), std::llround(to)});
    }
    void finish(SimBusStream* s) {
        s->idle = idle_;
        s->edges = std::move(edges_);
        s->period_ps = std::max<std::int64_t>(1, std::llround(t_));
        s->frame_starts = std::move(starts_);
        s->fields = std::move(fields_);
        if (!null_edges_.empty()) {
            s->null_edges = std::move(null_edges_);
            s->null_idle.assign(cur_.size(), true);
        }
    }

private:
    std::vector<bool> cur_, idle_, null_cur_;
    std::vector<std::vector<std::int64_t>> null_edges_;
    std::vector<std::vector<std::int64_t>> edges_;
    std::vector<std::int64_t> starts_;
    std::vector<SimBusField> fields_;
    double t_ = 0;
};

std::uint32_t u32(const json& j, const char* key, std::uint32_t def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<std::uint32_t>() : def;
}
double num(const json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}
bool flag(const json& j, const char* key, bool def) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}
std::vector<std::uint32_t> words(const json& j, const char* key) {
    std::vector<std::uint32_t> out;
    auto it = j.find(key);
    if (it != j.end() && it->is_array())
        for (const json& v : *it)
            if (v.is_number())
                out.push_back(v.get<std::uint32_t>());
    return out;
}
bool contains(const std::vector<std::uint32_t>& v, std::uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Whether a bus names as many inputs as its protocol drives lines; else the reason.
bool has_lines(const SimBusStream& s, std::size_t n, const char* need, std::string* error) {
    if (s.inputs.size() >= n)
        return true;
    *error = need;
    return false;
}

// ------------------------------------------------------------------ UART (also LIN bytes)

struct UartFormat {
    int data_bits = 8;
    int parity = 0;  // 0 none, 1 odd, 2 even
    int stop_bits = 1;
    bool msb_first = false;
};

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

// ------------------------------------------------------------------ CAN

std::uint16_t can_crc(const std::vector<bool>& bits) {
    std::uint16_t crc = 0;
    for (bool b : bits) {
        const bool next = b ^ ((crc >> 14) & 1u);
        crc = static_cast<std::uint16_t>((crc << 1) & 0x7FFF);
        if (next)
            crc ^= 0x4599;
    }
    return crc;
}

bool build_can(const json& j, SimBusStream* s, std::string*) {
    const double bit = 1e12 / s->rate;
    // Logic 0 is the dominant level, low on the line.
    Wave w(1, true);
    w.wait(20 * bit);
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            const std::uint32_t id = u32(fr, "id", 0x123);
            const bool ext = flag(fr, "extended", false), remote = flag(fr, "remote", false);
            const auto data = words(fr, "data");
            const std::uint32_t dlc = std::min<std::uint32_t>(u32(fr, "dlc", static_cast<std::uint32_t>(data.size())), 15);
            const std::uint32_t n = remote ? 0 : std::min<std::uint32_t>(std::min<std::uint32_t>(dlc, 8),
                                                                         static_cast<std::uint32_t>(data.size()));
            // The unstuffed bits from SOF to the end of the data, with field marks.
            std::vector<bool> b;
            struct Mark {
                std::size_t from, to;
                std::uint8_t code;
                std::uint32_t value;
            };
            std::vector<Mark> marks;
            auto put = [&](std::uint32_t v, int nbits) {
                for (int k = nbits - 1; k >= 0; --k)
                    b.push_back((v >> k) & 1u);
            };
            b.push_back(false);  // SOF
            if (!ext) {
                const std::size_t f = b.size();
                put(id & 0x7FF, 11);
                marks.push_back({f, b.size() - 1, kCanBaseId, id & 0x7FF});
                b.push_back(remote);  // RTR
                b.push_back(false);   // IDE
                b.push_back(false);   // r0
            } else {
                const std::size_t f = b.size();
                put((id >> 18) & 0x7FF, 11);
                b.push_back(true);  // SRR
                b.push_back(true);  // IDE
                put(id & 0x3FFFF, 18);
                marks.push_back({f, b.size() - 1, kCanExtId, id & 0x1FFFFFFF});
                b.push_back(remote);
                b.push_back(false);  // r1
                b.push_back(false);  // r0
            }
            std::size_t f = b.size();
            put(dlc, 4);
            marks.push_back({f, b.size() - 1, kCanDlc, dlc});
            for (std::uint32_t k = 0; k < n; ++k) {
                f = b.size();
                put(data[k] & 0xFF, 8);
                marks.push_back({f, b.size() - 1, kCanData, data[k] & 0xFF});
            }
            const std::uint16_t crc = can_crc(b);
            f = b.size();
            put(crc, 15);
            marks.push_back({f, b.size() - 1, kCanCrc, crc});
            // Stuffed on the wire: after five equal bits a complement is inserted.
            std::vector<double> at(b.size());
            w.frame();
            int run = 0;
            bool last = true;
            for (std::size_t k = 0; k < b.size(); ++k) {
                if (run == 5) {
                    w.set(0, !last);
                    w.wait(bit);
                    last = !last;
                    run = 1;
                }
                at[k] = w.now();
                w.set(0, b[k]);
                w.wait(bit);
                run = b[k] == last ? run + 1 : 1;
                last = b[k];
            }
            if (run == 5) {  // the stuffing runs to the CRC's last bit
                w.set(0, !last);
                w.wait(bit);
            }
            for (const Mark& m : marks)
                w.field(m.code, m.value, at[m.from], at[m.to] + bit - 1);
            w.set(0, true);  // CRC delimiter
            w.wait(bit);
            const bool acked = !flag(fr, "nack", false);
            const double ack_at = w.now();
            w.set(0, !acked);
            w.wait(bit);
            w.field(kCanAck, acked ? 0 : 1, ack_at, w.now() - 1);
            w.set(0, true);  // ACK delimiter
            w.wait(bit);
            w.field(kCanEof, remote ? 1 : 0, w.now(), w.now() + 7 * bit - 1);
            w.wait(7 * bit + 3 * bit);  // EOF and intermission
            w.wait(num(j, "frame_gap", 10) * bit);
        }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ LIN

std::uint8_t lin_pid(std::uint32_t id) {
    const auto bit = [&](int k) { return (id >> k) & 1u; };
    const std::uint32_t p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const std::uint32_t p1 = 1u ^ (bit(1) ^ bit(3) ^ bit(4) ^ bit(5));
    return static_cast<std::uint8_t>((id & 0x3F) | p0 << 6 | p1 << 7);
}

std::uint8_t lin_checksum(const std::vector<std::uint32_t>& data, int pid) {
    unsigned sum = pid >= 0 ? static_cast<unsigned>(pid) : 0;
    for (std::uint32_t d : data) {
        sum += d & 0xFF;
        if (sum > 0xFF)
            sum -= 0xFF;
    }
    return static_cast<std::uint8_t>(~sum & 0xFF);
}

bool build_lin(const json& j, SimBusStream* s, std::string*) {
    const double bit = 1e12 / s->rate;
    const bool enhanced = flag(j, "enhanced", true);
    const UartFormat f;
    Wave w(1, true);
    w.wait(20 * bit);
    auto byte = [&](std::uint32_t v, std::uint8_t code) {
        double a = 0, b = 0;
        uart_char(w, 0, false, bit, f, v, false, false, &a, &b);
        w.field(code, v, a, b - 1);
        w.wait(bit);
    };
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            const std::uint32_t id = u32(fr, "id", 0x10) & 0x3F;
            const auto data = words(fr, "data");
            w.frame();
            const double br = w.now();
            w.set(0, false);
            w.wait(13 * bit);
            w.field(kLinBreak, 0, br, w.now() - 1);
            w.set(0, true);
            w.wait(bit);  // break delimiter
            const bool bad_sync = flag(fr, "bad_sync", false);
            byte(bad_sync ? 0x54 : 0x55, bad_sync ? kLinSyncBad : kLinSync);
            const std::uint8_t pid = lin_pid(id);
            byte(pid, kLinPid);
            for (std::uint32_t d : data)
                byte(d & 0xFF, kLinData);
            std::uint8_t sum = lin_checksum(data, enhanced ? pid : -1);
            const bool bad = flag(fr, "bad_checksum", false);
            if (bad)
                sum ^= 0x01;
            byte(sum, bad ? kLinChecksumBad : kLinChecksum);
            w.wait(num(j, "frame_gap", 20) * bit);
        }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ I2S and TDM audio

constexpr int kTdmSlotCodes = 64;

std::uint32_t low_bits(std::uint32_t v, int bits) { return bits >= 32 ? v : v & ((1u << bits) - 1); }

// Clock, word select, data: the word select changes with the previous word's last bit, one
// bit before the new word's first (most significant) bit; data change on the falling clock
// edge and are taken on the rising one. WS low carries the left channel.
bool build_i2s(const json& j, SimBusStream* s, std::string* error) {
    if (!has_lines(*s, 3, "i2s needs three inputs (clock, word select, data)", error))
        return false;
    const int bits = static_cast<int>(std::clamp<std::uint32_t>(u32(j, "bits", 16), 4, 32));
    const double t = 1e12 / s->rate;
    constexpr std::size_t SCK = 0, WS = 1, SD = 2;
    Wave w(3, false);
    w.idle_level(WS, true);
    // Words in line order: a silent right word first, so the first left word has a word
    // before it, and a silent left word last, whose select change ends the last real word.
    struct Word {
        bool right;
        std::uint32_t value;
        bool real;
    };
    std::vector<Word> seq{{true, 0, false}};
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            std::uint32_t l = 0, r = 0;
            if (fr.is_array() && !fr.empty() && fr[0].is_number())
                l = fr[0].get<std::uint32_t>();
            if (fr.is_array() && fr.size() > 1 && fr[1].is_number())
                r = fr[1].get<std::uint32_t>();
            seq.push_back({false, low_bits(l, bits), true});
            seq.push_back({true, low_bits(r, bits), true});
        }
    seq.push_back({false, 0, false});
    w.frame();
    for (std::size_t k = 0; k < seq.size(); ++k) {
        const double from = w.now();
        for (int b = bits - 1; b >= 0; --b) {
            // The last bit already shows the next word's channel.
            const bool ws = b == 0 && k + 1 < seq.size() ? seq[k + 1].right : seq[k].right;
            w.set(SCK, false);
            w.set(WS, ws);
            w.set(SD, (seq[k].value >> b) & 1u);
            w.wait(t / 2);
            w.set(SCK, true);
            w.wait(t / 2);
        }
        if (seq[k].real)
            w.field(seq[k].right ? kI2sRight : kI2sLeft, seq[k].value, from, w.now() - 1);
    }
    w.set(SCK, false);
    w.set(SD, false);
    w.wait(num(j, "frame_gap", 16) * t);
    w.finish(s);
    return true;
}

// Clock, frame sync, data: each frame opens with one clock of frame sync (data low), then its
// slots follow, most significant bit first, data changing on the falling edge. The record of
// the frame's first slot reaches back over the sync clock.
bool build_tdm(const json& j, SimBusStream* s, std::string* error) {
    if (!has_lines(*s, 3, "tdm needs three inputs (clock, frame sync, data)", error))
        return false;
    const int bits = static_cast<int>(std::clamp<std::uint32_t>(u32(j, "bits", 16), 4, 32));
    const double t = 1e12 / s->rate;
    constexpr std::size_t CLK = 0, FS = 1, SD = 2;
    Wave w(3, false);
    auto clock = [&](bool fs, bool sd) {
        w.set(CLK, false);
        w.set(FS, fs);
        w.set(SD, sd);
        w.wait(t / 2);
        w.set(CLK, true);
        w.wait(t / 2);
    };
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            w.frame();
            const double sync = w.now();
            clock(true, false);
            if (!fr.is_array())
                continue;
            for (std::size_t k = 0; k < fr.size(); ++k) {
                const std::uint32_t v = low_bits(fr[k].is_number() ? fr[k].get<std::uint32_t>() : 0, bits);
                const double from = k == 0 ? sync : w.now();
                for (int b = bits - 1; b >= 0; --b)
                    clock(false, (v >> b) & 1u);
                const auto code = static_cast<std::uint8_t>(kTdmFirstCode + (k + 1) % kTdmSlotCodes);
                w.field(code, v, from, w.now() - 1);
            }
        }
    w.set(CLK, false);
    w.set(FS, false);
    w.set(SD, false);
    w.wait(num(j, "frame_gap", 16) * t);
    w.finish(s);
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

// ------------------------------------------------------------------ FlexRay

constexpr std::uint8_t kFrTss = 16, kFrIndicators = 18, kFrLength = 19, kFrHeaderCrc = 20, kFrCrc = 22,
                       kFrFes = 23, kFrCid = 25, kFrHeaderCrcBad = 26, kFrCrcBad = 27;

// A CRC over `n` bits, most significant first (the header's 11-bit and the frame's 24-bit one).
std::uint32_t flexray_crc(const std::vector<bool>& bits, std::size_t from, std::size_t n, std::uint32_t poly,
                          int width, std::uint32_t init) {
    std::uint32_t reg = init;
    for (std::size_t k = from; k < from + n; ++k) {
        const bool b = ((reg >> (width - 1)) & 1u) ^ bits[k];
        reg <<= 1;
        if (b)
            reg ^= poly;
    }
    return reg & ((1u << width) - 1);
}

// Channel A frames: the transmission start sequence (5 bits low), the frame start bit, then
// every byte after a byte start sequence (1, 0), most significant bit first: five indicator
// bits, the 11-bit frame ID, the payload length in 16-bit words, the header CRC, the cycle
// count, the payload and the 24-bit frame CRC; the frame end sequence (0, 1) closes it and
// the line idles high (recessive), its first 11 bits the channel idle delimiter.
bool build_flexray(const json& j, SimBusStream* s, std::string*) {
    const double t = 1e12 / s->rate;
    Wave w(1, true);
    w.wait(16 * t);
    auto put = [](std::vector<bool>& b, std::uint32_t v, int n) {
        for (int k = n - 1; k >= 0; --k)
            b.push_back((v >> k) & 1u);
    };
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            auto data = words(fr, "data");
            if (data.size() % 2)
                data.push_back(0);
            data.resize(std::min<std::size_t>(data.size(), 254));
            const std::uint32_t id = u32(fr, "id", 1) & 0x7FF, cycle = u32(fr, "cycle", 0) & 0x3F;
            const auto length = static_cast<std::uint32_t>(data.size() / 2);
            const std::uint32_t ind = (flag(fr, "ppi", false) ? 8u : 0u) | 4u | (flag(fr, "sync", false) ? 2u : 0u) |
                                      (flag(fr, "startup", false) ? 1u : 0u);
            std::vector<bool> b;  // header and payload, then the CRC
            put(b, ind, 5);
            put(b, id, 11);
            put(b, length, 7);
            std::uint32_t hcrc = flexray_crc(b, 3, 20, 0x385, 11, 0x01A);
            const bool bad_h = flag(fr, "bad_header_crc", false), bad_c = flag(fr, "bad_crc", false);
            if (bad_h)
                hcrc ^= 1;
            put(b, hcrc, 11);
            put(b, cycle, 6);
            for (std::uint32_t d : data)
                put(b, d & 0xFF, 8);
            std::uint32_t crc = flexray_crc(b, 0, b.size(), 0x5D6DCB, 24, 0xFEDCBA);
            if (bad_c)
                crc ^= 1;
            put(b, crc, 24);

            w.frame();
            const double tss = w.now();
            w.set(0, false);
            w.wait(5 * t);
            w.field(kFrTss, 0, tss, w.now() - 1);
            w.set(0, true);  // frame start sequence
            w.wait(t);
            std::vector<double> at(b.size());
            for (std::size_t k = 0; k < b.size(); ++k) {
                if (k % 8 == 0) {  // byte start sequence
                    w.set(0, true);
                    w.wait(t);
                    w.set(0, false);
                    w.wait(t);
                }
                at[k] = w.now();
                w.set(0, b[k]);
                w.wait(t);
            }
            auto field = [&](std::uint8_t code, std::uint32_t v, std::size_t from, std::size_t n) {
                w.field(code, v, at[from], at[from + n - 1] + t - 1);
            };
            field(kFrIndicators, ind, 0, 5);
            field(kFrId, id, 5, 11);
            field(kFrLength, length, 16, 7);
            field(bad_h ? kFrHeaderCrcBad : kFrHeaderCrc, hcrc, 23, 11);
            field(kFrCycle, cycle, 34, 6);
            for (std::size_t k = 0; k < data.size(); ++k)
                field(kFrData, data[k] & 0xFF, 40 + 8 * k, 8);
            field(bad_c ? kFrCrcBad : kFrCrc, crc, b.size() - 24, 24);
            const double fes = w.now();
            w.set(0, false);
            w.wait(t);
            w.set(0, true);
            w.wait(t);
            w.field(kFrFes, 0, fes, w.now() - 1);
            // The channel idle delimiter: 11 recessive bits, the frame's last field (it ends
            // the payload for the decoder's readers).
            const double cid = w.now();
            w.wait(11 * t);
            w.field(kFrCid, 0, cid, w.now() - 1);
            w.wait(std::max(0.0, num(j, "frame_gap", 20) - 11) * t);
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

// ------------------------------------------------------------------ MIL-STD-1553B

// Words at 1 Mbit/s ("rate" may change it): a three-bit sync (command and status words high
// then low, data words low then high, a bit and a half each), sixteen Manchester II bits, most
// significant first (a 1 high then low), and an odd parity bit; each word is a frame of its own.
// The line rests low between words, "gap" bit times ("gap": 4 by default).
bool build_mil1553(const json& j, SimBusStream* s, std::string*) {
    if (!j.contains("rate"))
        s->rate = 1e6;
    const double bit = 1e12 / s->rate;
    Wave w(1, false);
    const double gap = num(j, "gap", 4) * bit;
    w.wait(4 * bit);
    auto half = [&](bool one) {
        w.set(0, one);
        w.wait(bit / 2);
    };
    if (j.contains("words") && j["words"].is_array())
        for (const json& wd : j["words"]) {
            const std::string type = wd.value("type", std::string("data"));
            std::uint32_t v = 0;
            std::uint8_t code = kMil1553Data;
            if (type == "command") {
                code = kMil1553Command;
                v = (u32(wd, "rt", 0) & 0x1F) << 11 | (u32(wd, "tr", 0) & 1) << 10 |
                    (u32(wd, "sub", 0) & 0x1F) << 5 | (u32(wd, "count", 0) & 0x1F);
            } else if (type == "status") {
                code = kMil1553Status;
                v = (u32(wd, "rt", 0) & 0x1F) << 11 | (u32(wd, "bits", 0) & 0x7FF);
            } else {
                v = u32(wd, "value", 0) & 0xFFFF;
            }
            int ones = 0;
            for (int k = 0; k < 16; ++k)
                ones += (v >> k) & 1u;
            const bool bad = flag(wd, "bad_parity", false);
            const bool parity = (ones % 2 == 0) != bad;
            w.frame();
            const double from = w.now();
            const bool first = code != kMil1553Data;
            w.set(0, first);
            w.wait(1.5 * bit);
            w.set(0, !first);
            w.wait(1.5 * bit);
            for (int k = 15; k >= 0; --k) {
                const bool one = (v >> k) & 1u;
                half(one);
                half(!one);
            }
            half(parity);
            half(!parity);
            w.field(code, v, from, w.now() - 1, bad);
            w.set(0, false);
            w.wait(gap);
        }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ Manchester

// Frames of "start_bits" ones, "sync_bits" zeros, a header of "header_bits", the data words of
// "word_bits" each and an end field of "end_bits", each field most significant bit first, then
// "frame_space" idle bits. A bit is two half bits: IEEE 802.3 sends a 1 low then high and a 0
// high then low; "thomas": true the opposite. The line idles at "idle" (0 or 1).
bool build_manchester(const json& j, SimBusStream* s, std::string*) {
    const double bit = 1e12 / s->rate;
    const bool thomas = flag(j, "thomas", false), idle = u32(j, "idle", 0) != 0;
    const auto width = [&](const char* key, std::uint32_t def) {
        return static_cast<int>(std::clamp<std::uint32_t>(u32(j, key, def), 0, 32));
    };
    const int start = width("start_bits", 1), sync = width("sync_bits", 0), header = width("header_bits", 8),
              word = std::max(1, width("word_bits", 8)), end = width("end_bits", 0);
    Wave w(1, idle);
    auto send = [&](bool one) {
        const bool first = one == thomas; // IEEE: a 1 starts low
        w.set(0, first);
        w.wait(bit / 2);
        w.set(0, !first);
        w.wait(bit / 2);
    };
    auto field = [&](std::uint8_t code, std::uint32_t v, int bits) {
        if (bits <= 0)
            return;
        const double from = w.now();
        for (int k = bits - 1; k >= 0; --k)
            send((v >> k) & 1u);
        w.field(code, bits >= 32 ? v : v & ((1u << bits) - 1), from, w.now() - 1);
    };
    w.wait(4 * bit);
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"]) {
            w.frame();
            for (int k = 0; k < start; ++k)
                send(true);
            for (int k = 0; k < sync; ++k)
                send(false);
            field(kManHeader, u32(fr, "header", 0), header);
            for (std::uint32_t d : words(fr, "data"))
                field(kManData, d, word);
            field(kManEnd, u32(fr, "end", 0), end);
            w.set(0, idle);
            w.wait(std::max(1.0, num(j, "frame_space", 8)) * bit);
        }
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ SENT

// Fast-channel frames in clock ticks of "tick_ns" (3000 by default): a 56-tick sync pulse,
// the status nibble, the data nibbles and the CRC nibble, each nibble 12 + its value ticks
// long, and with "pause": true a pause pulse of "pause_ticks" (12 by default). Every pulse
// starts with the line held low for 4 ticks; the line idles high. The CRC is sent_crc4 over
// the data nibbles; "bad_crc" sends it with its low bit flipped, "bad_pulse" sends the frame's
// first data nibble 30 ticks long, beyond the longest nibble (27 ticks).
//
// After the frames, each of "messages" is sent as a serial message in the status nibbles of
// frames of its own (data nibbles "frame_data", six zeros by default; status bits 0 and 1
// zero). A short message ("kind": "short") takes 16 frames: bit 3 is set in the first frame
// only and bit 2 carries the 4-bit ID, the 8-bit data and the 4-bit CRC (sent_crc4 over the ID
// and the data nibbles), most significant bit first. An enhanced message ("kind": "enhanced")
// takes 18 frames: bit 3 carries 1 1 1 1 1 1 0, the configuration bit (0 for "id_bits": 8,
// 1 for 4), four bits, 0, four bits, 0; bit 2 carries the 6-bit CRC and 12 data bits. With an
// 8-bit ID the two groups of four are the ID and the data has 12 bits; with a 4-bit ID the
// first group is the ID, the second the data's top four of 16 bits. "bad_crc" flips the CRC's
// low bit.
namespace {
struct SentMessage {
    std::vector<std::uint32_t> status;  // the frames' status nibbles
    std::vector<std::uint32_t> data;    // the frames' data nibbles
};

SentMessage sent_message(const json& m) {
    SentMessage out;
    out.data = m.contains("frame_data") ? words(m, "frame_data") : std::vector<std::uint32_t>(6, 0);
    const bool bad = flag(m, "bad_crc", false);
    std::vector<bool> bit2, bit3;
    auto put = [](std::vector<bool>& v, std::uint32_t x, int bits) {
        for (int k = bits - 1; k >= 0; --k)
            v.push_back(((x >> k) & 1u) != 0);
    };
    if (m.value("kind", std::string("short")) == "enhanced") {
        const bool four = u32(m, "id_bits", 8) == 4;
        const std::uint32_t id = u32(m, "id", 0) & (four ? 0xFu : 0xFFu);
        const std::uint32_t data = u32(m, "data", 0) & (four ? 0xFFFFu : 0xFFFu);
        std::vector<bool> b3 = {true, true, true, true, true, true, false, four};
        put(b3, four ? id : id >> 4, 4);
        b3.push_back(false);
        put(b3, four ? data >> 12 : id & 0xF, 4);
        b3.push_back(false);
        std::vector<bool> data_bits;
        put(data_bits, data & 0xFFF, 12);
        std::vector<bool> covered;
        for (std::size_t k = 0; k < 12; ++k) {
            covered.push_back(data_bits[k]);
            covered.push_back(b3[6 + k]);
        }
        std::uint32_t crc = sent_crc6(covered);
        if (bad)
            crc ^= 1u;
        put(bit2, crc, 6);
        bit2.insert(bit2.end(), data_bits.begin(), data_bits.end());
        bit3 = b3;
    } else {
        const std::uint32_t id = u32(m, "id", 0) & 0xF, data = u32(m, "data", 0) & 0xFF;
        std::uint32_t crc = sent_crc4({id, data >> 4, data & 0xF});
        if (bad)
            crc ^= 1u;
        put(bit2, id, 4);
        put(bit2, data, 8);
        put(bit2, crc, 4);
        bit3.assign(16, false);
        bit3[0] = true;
    }
    for (std::size_t k = 0; k < bit2.size(); ++k)
        out.status.push_back((bit3[k] ? 8u : 0u) | (bit2[k] ? 4u : 0u));
    return out;
}
} // namespace

bool build_sent(const json& j, SimBusStream* s, std::string*) {
    const double tick = num(j, "tick_ns", 3000) * 1000;
    s->rate = 1e12 / tick;
    const bool pause = flag(j, "pause", false);
    const int pause_ticks = static_cast<int>(std::clamp<std::uint32_t>(u32(j, "pause_ticks", 12), 5, 1000));
    Wave w(1, true);
    auto pulse = [&](int ticks) {
        w.set(0, false);
        w.wait(4 * tick);
        w.set(0, true);
        w.wait((ticks - 4) * tick);
    };
    auto nibble = [&](std::uint8_t code, std::uint32_t v, bool bad = false) {
        const double from = w.now();
        pulse(12 + static_cast<int>(v & 0xF));
        w.field(code, v & 0xF, from, w.now() - 1, bad);
    };
    auto frame = [&](std::uint32_t status, const std::vector<std::uint32_t>& data, bool bad_crc, bool bad_pulse) {
        std::vector<std::uint32_t> nibbles;
        for (std::uint32_t d : data)
            nibbles.push_back(d & 0xF);
        const std::uint32_t crc = sent_crc4(nibbles);
        w.frame();
        pulse(56);
        nibble(kSentStatus, status);
        for (std::size_t k = 0; k < data.size(); ++k) {
            if (k == 0 && bad_pulse) {
                const double from = w.now();
                pulse(30);
                w.field(kSentPulseError, 18, from, w.now() - 1, true);
                continue;
            }
            nibble(kSentData, data[k]);
        }
        nibble(kSentCrc, bad_crc ? crc ^ 1u : crc, bad_crc);
        if (pause)
            pulse(pause_ticks);
    };
    w.wait(20 * tick);
    if (j.contains("frames") && j["frames"].is_array())
        for (const json& fr : j["frames"])
            frame(u32(fr, "status", 0), words(fr, "data"), flag(fr, "bad_crc", false), flag(fr, "bad_pulse", false));
    if (j.contains("messages") && j["messages"].is_array())
        for (const json& m : j["messages"]) {
            const SentMessage msg = sent_message(m);
            for (std::uint32_t status : msg.status)
                frame(status, msg.data, false, false);
        }
    w.set(0, false); // the last pulse's falling edge closes the last nibble
    w.wait(4 * tick);
    w.set(0, true);
    w.wait(20 * tick);
    w.finish(s);
    return true;
}

// ------------------------------------------------------------------ ARINC 429

// 32-bit words at "rate" (100,000 bit/s by default) in bipolar return-to-zero coding: a 1 is
// high for the first half of its bit time, a 0 low, and the line returns to its null level
// for the second half and rests there between words ("gap" bit times after a word, 4 by
// default, at least the 4 the bus asks). A word is a frame: bits 1 to 8 the label, most
// significant bit first, then the SDI (bits 9 and 10), the 19 data bits (11 to 29) and the
// SSM (30 and 31), each least significant bit first, and bit 32 the odd parity bit
// ("bad_parity" sends it wrong). "bits" below 32 ends the word early (a word with a bit
// missing). The line swings between "low" and "high" (-5 and 5 V by default) around a null
// level at "null" volts (their middle by default).
bool build_arinc429(const json& j, SimBusStream* s, std::string*) {
    if (!j.contains("rate"))
        s->rate = 100000;
    if (!j.contains("low"))
        s->low_v = -5;
    if (!j.contains("high"))
        s->high_v = 5;
    s->null_v = num(j, "null", (s->low_v + s->high_v) / 2);
    const double bit = 1e12 / s->rate;
    Wave w(1, false);
    w.three_level();
    w.wait(4 * bit);
    if (j.contains("words") && j["words"].is_array())
        for (const json& wd : j["words"]) {
            const std::uint32_t label = u32(wd, "label", 0) & 0xFF, sdi = u32(wd, "sdi", 0) & 3,
                                data = u32(wd, "data", 0) & 0x7FFFF, ssm = u32(wd, "ssm", 0) & 3;
            const int count = static_cast<int>(std::clamp<std::uint32_t>(u32(wd, "bits", 32), 1, 32));
            std::vector<bool> b;
            for (int k = 7; k >= 0; --k)
                b.push_back(((label >> k) & 1u) != 0);
            auto lsb_first = [&](std::uint32_t v, int n) {
                for (int k = 0; k < n; ++k)
                    b.push_back(((v >> k) & 1u) != 0);
            };
            lsb_first(sdi, 2);
            lsb_first(data, 19);
            lsb_first(ssm, 2);
            const auto ones = std::count(b.begin(), b.end(), true);
            const bool bad_parity = flag(wd, "bad_parity", false);
            b.push_back((ones % 2 == 0) != bad_parity);
            w.frame();
            const double from = w.now();
            for (int k = 0; k < count; ++k) {
                w.set(0, b[static_cast<std::size_t>(k)]);
                w.set_null(0, false);
                w.wait(bit / 2);
                w.set_null(0, true);
                w.wait(bit / 2);
            }
            // The fields the word carries whole: label, SDI, data, SSM, parity.
            struct Span {
                std::uint8_t code;
                int first, n;
                std::uint32_t value;
            };
            for (const Span& f : {Span{kArincLabel, 0, 8, label}, Span{kArincSdi, 8, 2, sdi},
                                  Span{kArincData, 10, 19, data}, Span{kArincSsm, 29, 2, ssm},
                                  Span{kArincParity, 31, 1, bad_parity ? 1u : 0u}})
                if (f.first + f.n <= count)
                    w.field(f.code, f.value, from + f.first * bit, from + (f.first + f.n) * bit - 1,
                            f.code == kArincParity && bad_parity);
            if (count < 32)
                w.field(kArincError, static_cast<std::uint32_t>(count), from, w.now() - 1, true);
            w.wait(num(wd, "gap", num(j, "gap", 4)) * bit);
        }
    w.finish(s);
    return true;
}

struct Builder {
    const char* name;
    bool (*build)(const json&, SimBusStream*, std::string*);
};
constexpr Builder kBuilders[] = {
    {"uart", build_uart}, {"i2c", build_i2c},         {"spi", build_spi},
    {"can", build_can},   {"lin", build_lin},         {"i2s", build_i2s},
    {"tdm", build_tdm},   {"onewire", build_onewire}, {"flexray", build_flexray},
    {"i3c", build_i3c},   {"mil1553", build_mil1553}, {"manchester", build_manchester},
    {"sent", build_sent}, {"arinc429", build_arinc429}, {"script", build_script},
};

json default_bus() {
    return json{{"protocol", "uart"}, {"inputs", {"D0"}}, {"rate", 9600}, {"text", "Hello"}};
}

} // namespace

namespace {
// Whether a return-to-zero line sits at its null level at t (within a pass).
bool at_null(const SimBusStream& s, std::size_t line, std::int64_t t) {
    if (line >= s.null_edges.size())
        return false;
    const auto& e = s.null_edges[line];
    const auto toggles = std::upper_bound(e.begin(), e.end(), t) - e.begin();
    return s.null_idle[line] != ((toggles & 1) != 0);
}
} // namespace

std::uint8_t sent_crc4(const std::vector<std::uint32_t>& nibbles) {
    std::uint32_t crc = 5;
    auto step = [&](std::uint32_t n) {
        for (int k = 3; k >= 0; --k) {
            const bool top = ((crc >> 3) & 1u) != ((n >> k) & 1u);
            crc = (crc << 1) & 0xF;
            if (top)
                crc ^= 0xD;
        }
    };
    for (std::uint32_t n : nibbles)
        step(n & 0xF);
    step(0);
    return static_cast<std::uint8_t>(crc);
}

std::uint8_t sent_crc6(const std::vector<bool>& bits) {
    std::uint32_t crc = 0x15;
    auto step = [&](bool b) {
        const bool top = ((crc >> 5) & 1u) != (b ? 1u : 0u);
        crc = (crc << 1) & 0x3F;
        if (top)
            crc ^= 0x19;
    };
    for (bool b : bits)
        step(b);
    for (int k = 0; k < 6; ++k)
        step(false);
    return static_cast<std::uint8_t>(crc);
}

bool SimBusStream::level(std::size_t line, std::int64_t t_ps) const {
    if (line >= edges.size())
        return false;
    std::int64_t t = t_ps % period_ps;
    if (t < 0)
        t += period_ps;
    if (at_null(*this, line, t))
        return false;
    const auto& e = edges[line];
    const auto toggles = std::upper_bound(e.begin(), e.end(), t) - e.begin();
    return idle[line] != ((toggles & 1) != 0);
}

int SimBusSignals::input_of(const std::string& name) {
    if (name.size() == 3 && name.compare(0, 2, "CH") == 0 && name[2] >= '1' && name[2] <= '4')
        return name[2] - '1';
    if (name.size() >= 2 && name[0] == 'D') {
        try {
            std::size_t used = 0;
            const int d = std::stoi(name.substr(1), &used);
            if (used == name.size() - 1 && d >= 0 && d < kDigital)
                return kFirstDigital + d;
        } catch (...) {
        }
    }
    return -1;
}

bool SimBusSignals::build(const void* json_bus, SimBusStream* out, std::string* error) {
    const json& j = *static_cast<const json*>(json_bus);
    if (!j.is_object()) {
        *error = "a bus is not an object";
        return false;
    }
    SimBusStream s;
    s.protocol = j.value("protocol", std::string());
    s.rate = num(j, "rate", 9600);
    if (!(s.rate > 0) || !std::isfinite(s.rate)) {
        *error = "bus \"" + s.protocol + "\": \"rate\" must be positive";
        return false;
    }
    s.low_v = num(j, "low", 0.0);
    s.high_v = num(j, "high", 3.3);
    s.rise_ps = std::max(0.0, num(j, "rise_ns", 0.0) * 1000);
    s.fall_ps = std::max(0.0, num(j, "fall_ns", 0.0) * 1000);
    if (j.contains("inputs") && j["inputs"].is_array())
        for (const json& in : j["inputs"]) {
            const int k = in.is_string() ? input_of(in.get<std::string>()) : -1;
            if (k < 0) {
                *error = "bus \"" + s.protocol + "\": unknown input " + in.dump();
                return false;
            }
            s.inputs.push_back(k);
        }
    if (s.inputs.empty()) {
        *error = "bus \"" + s.protocol + "\" has no inputs";
        return false;
    }
    for (const Builder& b : kBuilders)
        if (s.protocol == b.name) {
            if (!b.build(j, &s, error))
                return false;
            *out = std::move(s);
            return true;
        }
    *error = "unknown bus protocol \"" + s.protocol + "\"";
    return false;
}

SimBusSignals::SimBusSignals() {
    SimBusStream s;
    std::string error;
    const json d = default_bus();
    if (build(&d, &s, &error))
        streams_.push_back(std::move(s));
    index();
}

void SimBusSignals::parse(const void* json_object, std::vector<std::string>& errors) {
    const json& root = *static_cast<const json*>(json_object);
    if (auto d = root.find("digital"); d != root.end() && d->is_object()) {
        probe_ = flag(*d, "probe", probe_);
        if (auto t = d->find("threshold_codes"); t != d->end()) {
            if (t->is_array() && t->size() == 16 && std::all_of(t->begin(), t->end(), [](const json& v) { return v.is_number_integer(); })) {
                std::array<int, 16> codes{};
                for (std::size_t i = 0; i < 16; ++i)
                    codes[i] = (*t)[i].get<int>();
                set_threshold_codes(codes);
            } else {
                errors.push_back("digital: \"threshold_codes\" is not a list of 16 whole numbers");
            }
        }
    }
    auto b = root.find("buses");
    if (b == root.end())
        return;
    if (!b->is_array()) {
        errors.push_back("\"buses\" is not a list");
        return;
    }
    std::vector<SimBusStream> streams;
    for (const json& bus : *b) {
        SimBusStream s;
        std::string error;
        if (build(&bus, &s, &error))
            streams.push_back(std::move(s));
        else
            errors.push_back(error);
    }
    streams_ = std::move(streams);
    index();
}

void SimBusSignals::index() {
    drivers_.fill(Driver{});
    for (std::size_t k = 0; k < streams_.size(); ++k)
        for (std::size_t line = 0; line < streams_[k].inputs.size(); ++line) {
            Driver& d = drivers_[static_cast<std::size_t>(streams_[k].inputs[line])];
            if (d.stream < 0)
                d = {static_cast<int>(k), line};
        }
}

const SimBusStream* SimBusSignals::driving(int source, std::size_t* line) const {
    if (source < 0 || source >= kFirstDigital + kDigital)
        return nullptr;
    const Driver& d = drivers_[static_cast<std::size_t>(source)];
    if (d.stream < 0)
        return nullptr;
    if (line)
        *line = d.line;
    return &streams_[static_cast<std::size_t>(d.stream)];
}

std::uint16_t SimBusSignals::digital_word(std::int64_t t_ps) const {
    std::uint16_t w = 0;
    for (int i = 0; i < kDigital; ++i) {
        const Driver& d = drivers_[static_cast<std::size_t>(kFirstDigital + i)];
        if (d.stream >= 0 && streams_[static_cast<std::size_t>(d.stream)].level(d.line, t_ps))
            w = static_cast<std::uint16_t>(w | 1u << i);
    }
    return w;
}

std::uint16_t SimBusSignals::resting_word(int l8_code, int h8_code) const {
    if (!has_threshold_codes_)
        return 0;
    std::uint16_t w = 0;
    for (int i = 0; i < kDigital; ++i) {
        const Driver& d = drivers_[static_cast<std::size_t>(kFirstDigital + i)];
        const int code = i < 8 ? l8_code : h8_code;
        if (d.stream < 0 && code >= 0 && code < threshold_codes_[static_cast<std::size_t>(i)])
            w = static_cast<std::uint16_t>(w | 1u << i);
    }
    return w;
}

double SimBusSignals::analog_volts(int ch, std::int64_t t_ps) const {
    std::size_t line = 0;
    const SimBusStream* s = driving(ch, &line);
    if (!s)
        return 0.0;
    return s->volts(line, t_ps);
}

double SimBusStream::volts(std::size_t line, std::int64_t t_ps) const {
    if (line >= edges.size())
        return low_v;
    std::int64_t t = t_ps % period_ps;
    if (t < 0)
        t += period_ps;
    if (at_null(*this, line, t))
        return null_v;
    const auto& e = edges[line];
    const auto toggles = std::upper_bound(e.begin(), e.end(), t) - e.begin();
    const bool now = idle[line] != ((toggles & 1) != 0);
    double v = now ? high_v : low_v;
    // Inside an edge the line ramps linearly from the level it left.
    if (toggles > 0) {
        const double ramp = now ? rise_ps : fall_ps;
        const double since = static_cast<double>(t - e[static_cast<std::size_t>(toggles - 1)]);
        if (ramp > 0 && since < ramp) {
            const double from = now ? low_v : high_v;
            v = from + (v - from) * since / ramp;
        }
    }
    for (const SimBusRunt& r : runts) {
        if (r.line != line || r.width_ps <= 0)
            continue;
        const double d = std::fabs(static_cast<double>(t - r.at_ps));
        if (d < r.width_ps / 2.0) {
            const double frac = r.height * (1.0 - d / (r.width_ps / 2.0));
            v += (now ? -1.0 : 1.0) * frac * (high_v - low_v);
        }
    }
    return v;
}

std::vector<std::int64_t> SimBusSignals::frame_starts(int source, std::int64_t from_ps, std::int64_t to_ps) const {
    const SimBusStream* s = driving(source);
    return s ? repeat(source, s->frame_starts, from_ps, to_ps) : std::vector<std::int64_t>{};
}

std::vector<std::int64_t> SimBusSignals::repeat(int source, const std::vector<std::int64_t>& in_pass,
                                                std::int64_t from_ps, std::int64_t to_ps) const {
    std::vector<std::int64_t> out;
    const SimBusStream* s = driving(source);
    if (!s || in_pass.empty() || to_ps <= from_ps)
        return out;
    const std::int64_t p = s->period_ps;
    std::int64_t pass = from_ps >= 0 ? from_ps / p : -((-from_ps + p - 1) / p);
    for (; pass * p < to_ps; ++pass)
        for (std::int64_t f : in_pass) {
            const std::int64_t t = pass * p + f;
            if (t >= from_ps && t < to_ps)
                out.push_back(t);
        }
    return out;
}

} // namespace osc::sim
