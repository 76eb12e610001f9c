#include "board/sim/fpga/SimDecoder.h"

#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "platform/fpga_registers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace osc::sim {
namespace {

constexpr std::uint16_t kRegOffset0 = fpga_reg::mso_ddr_offsetL;
constexpr std::uint16_t kRegOffset1 = fpga_reg::mso_ddr_offsetH;
constexpr std::uint16_t kRegOffset2 = fpga_reg::mso_ddr_offsetT;
constexpr std::uint16_t kRegComparator = fpga_reg::Dcd_Soft1_cmpCH1;
constexpr std::uint16_t kRegEnable = fpga_reg::dcd_read_enable;
constexpr std::uint16_t kRegSourceLow = fpga_reg::dcd_read_param_l;
constexpr std::uint16_t kRegSourceHigh = fpga_reg::dcd_read_param_h;
constexpr std::uint16_t kRegDepthLow = fpga_reg::dcd_read_length_l;
constexpr std::uint16_t kRegDepthHigh = fpga_reg::dcd_read_length_h;
constexpr std::uint16_t kRegSelect = fpga_reg::decode_type;
constexpr std::uint16_t kSearchSelect = 21;
constexpr std::uint16_t kRegPeriodLow = fpga_reg::bus_afterSampleL;
constexpr std::uint16_t kRegPeriodHigh = fpga_reg::bus_afterSampleH;
constexpr std::uint16_t kRegUart = fpga_reg::search_code;
constexpr std::uint16_t kRegSpiCs = fpga_reg::decode_spi_cs;
constexpr std::uint16_t kRegSpiSel = fpga_reg::decode_spi_sel;
constexpr std::uint16_t kRegSpiPol = fpga_reg::decode_spi_pol;
constexpr std::uint16_t kRegLin = fpga_reg::decode_lin;
constexpr std::uint32_t kSourceDecoder = 1;
constexpr int kRecordBytes = 20;
constexpr int kUnitBytes = 16;

enum Select : std::uint16_t { kUart = 0, kI2c = 1, kSpi = 2, kCan = 3, kLin = 5 };

int src5(std::uint16_t word, int shift) { return (word >> shift) & 0x1F; }

using Line = std::vector<std::uint8_t>;

std::uint32_t at(double x) { return x <= 0 ? 0u : static_cast<std::uint32_t>(std::llround(x)); }

// The line as a protocol reads it: the sliced levels, or their inverse made in `copy`.
const Line& line_levels(const Line& raw, bool invert, Line& copy) {
    if (!invert)
        return raw;
    copy.resize(raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k)
        copy[k] = !raw[k];
    return copy;
}

// ------------------------------------------------------------------ UART

struct UartFormat {
    int data_bits = 8;
    int parity = 0;
    int stop_bits = 1;
    bool msb_first = false;
};

struct UartChar {
    std::uint32_t value = 0;
    bool parity_error = false;
    bool framing_error = false;
    double edge = 0;  // the start bit's falling edge
    std::size_t next = 0;
};

// The next character whose start edge lies at or after `from`; `mark` is the idle level.
bool uart_char(const Line& lv, std::size_t from, double bit, const UartFormat& f, UartChar* out) {
    const std::size_t n = lv.size();
    const int total = 1 + f.data_bits + (f.parity ? 1 : 0) + f.stop_bits;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < n; ++i) {
        if (!(lv[i - 1] && !lv[i]))
            continue;
        const double s = static_cast<double>(i);
        auto sample = [&](int k) -> int {
            const auto x = static_cast<std::size_t>(s + (k + 0.5) * bit);
            return x < n ? lv[x] : -1;
        };
        if (sample(total - 1) < 0)
            return false;
        if (sample(0) != 0)
            continue;
        UartChar c;
        c.edge = s;
        int ones = 0;
        for (int k = 0; k < f.data_bits; ++k) {
            const int v = sample(1 + k);
            ones += v;
            const int b = f.msb_first ? f.data_bits - 1 - k : k;
            c.value |= static_cast<std::uint32_t>(v) << b;
        }
        if (f.parity) {
            const int p = sample(1 + f.data_bits);
            c.parity_error = f.parity == 1 ? ((ones + p) % 2 == 0) : ((ones + p) % 2 == 1);
        }
        for (int k = 0; k < f.stop_bits; ++k)
            c.framing_error |= sample(1 + f.data_bits + (f.parity ? 1 : 0) + k) == 0;
        c.next = static_cast<std::size_t>(s + (total - 0.5) * bit);
        *out = c;
        return true;
    }
    return false;
}

void decode_uart(const SimDecoderRegs& r, const Line& raw, std::vector<SimDecodedField>& out) {
    UartFormat f;
    f.msb_first = r.uart & 1u;
    f.stop_bits = (r.uart >> 1) & 1u ? 2 : 1;
    f.data_bits = std::clamp((r.uart >> 2) & 15, 5, 8);
    f.parity = (r.uart >> 6) & 3;
    const bool inverted = (r.uart >> 13) & 1u;
    // A bit shorter than a point cannot be sampled (and a character would then not move the
    // search past its own edge).
    if (!(r.bit_samples >= 1))
        return;
    Line copy;
    const Line& lv = line_levels(raw, inverted, copy);
    UartChar c;
    for (std::size_t from = 1; uart_char(lv, from, r.bit_samples, f, &c); from = c.next) {
        SimDecodedField fd;
        fd.code = 2;
        fd.value = c.value;
        fd.flag = c.parity_error || c.framing_error;
        fd.start = at(c.edge + r.bit_samples);
        fd.end = at(c.edge + (1 + f.data_bits) * r.bit_samples) - 1;
        out.push_back(fd);
    }
}

// ------------------------------------------------------------------ I2C

void decode_i2c(const SimDecoderRegs& r, const Line& scl, const Line& sda, std::vector<SimDecodedField>& out) {
    const bool ten_bit = (r.spi_pol >> 3) & 1u;
    const std::size_t n = std::min(scl.size(), sda.size());
    bool in_frame = false;
    std::vector<std::pair<int, std::uint32_t>> bits;  // level, point
    int index = 0;
    std::uint32_t hi_byte = 0, hi_start = 0;
    SimDecodedField hi_ack;
    for (std::size_t i = 1; i < n; ++i) {
        const bool c = scl[i], pc = scl[i - 1], d = sda[i], pd = sda[i - 1];
        if (c && pc && pd && !d) {  // START (also a repeated one)
            in_frame = true;
            bits.clear();
            index = 0;
            hi_byte = 0;
            continue;
        }
        if (c && pc && !pd && d) {  // STOP
            in_frame = false;
            continue;
        }
        if (!in_frame || !(c && !pc))
            continue;
        bits.emplace_back(d, static_cast<std::uint32_t>(i));
        if (bits.size() < 9)
            continue;
        std::uint32_t byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = byte << 1 | static_cast<std::uint32_t>(bits[static_cast<std::size_t>(k)].first);
        const bool ack = bits[8].first == 0;
        const std::uint32_t first = bits[0].second, last = bits[7].second;
        SimDecodedField fd;
        if (index == 0 && ten_bit && (byte & 0xF8) == 0xF0) {
            // The first byte of a 10-bit address: its record waits for the second byte, and
            // its acknowledge follows the address record.
            hi_byte = byte;
            hi_start = first;
            hi_ack = {3, false, ack ? 1u : 0u, bits[8].second, bits[8].second};
            bits.clear();
            ++index;
            continue;
        }
        if (index == 0) {
            fd = {static_cast<std::uint8_t>(byte & 1u), false, byte >> 1, first, last};
            out.push_back(fd);
        } else if (index == 1 && hi_byte != 0) {
            fd = {static_cast<std::uint8_t>(hi_byte & 1u), false, ((hi_byte >> 1) & 3u) << 8 | byte, hi_start, last};
            out.push_back(fd);
            out.push_back(hi_ack);
            hi_byte = 0;
        } else {
            fd = {2, false, byte, first, last};
            out.push_back(fd);
        }
        out.push_back({3, false, ack ? 1u : 0u, bits[8].second, bits[8].second});
        bits.clear();
        ++index;
    }
}

// ------------------------------------------------------------------ SPI

void decode_spi(const SimDecoderRegs& r, const Line& clk, const Line& mosi, const Line& cs,
                std::vector<SimDecodedField>& out) {
    const int width = std::clamp((r.spi_sel >> 5) & 0xFF, 1, 32);
    const bool msb = (r.spi_sel >> 13) & 1u;
    const bool timeout_framing = (r.spi_sel >> 14) & 1u;
    const bool mosi_inverted = (r.spi_sel >> 15) & 1u;
    const bool cs_low = (r.spi_pol >> 1) & 1u;
    const bool falling = (r.spi_pol >> 2) & 1u;
    const double idle = static_cast<double>(r.period_raw);
    const std::size_t n = std::min({clk.size(), mosi.size(), cs.size()});
    std::uint32_t word = 0, first = 0;
    int count = 0;
    std::size_t last_edge = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const bool active = timeout_framing || (cs[i] != 0) != cs_low;
        if (!active) {
            count = 0;
            continue;
        }
        const bool edge = falling ? (clk[i - 1] && !clk[i]) : (!clk[i - 1] && clk[i]);
        if (!edge)
            continue;
        if (timeout_framing && count > 0 && static_cast<double>(i - last_edge) > idle)
            count = 0;
        last_edge = i;
        const std::uint32_t b = (mosi[i] != 0) != mosi_inverted ? 1u : 0u;
        if (count == 0) {
            word = 0;
            first = static_cast<std::uint32_t>(i);
        }
        if (msb)
            word = word << 1 | b;
        else
            word |= b << count;
        if (++count == width) {
            out.push_back({2, false, word, first, static_cast<std::uint32_t>(i)});
            count = 0;
        }
    }
}

// ------------------------------------------------------------------ CAN

std::uint16_t can_crc(const std::vector<bool>& bits, std::size_t n) {
    std::uint16_t crc = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const bool next = bits[k] ^ ((crc >> 14) & 1u);
        crc = static_cast<std::uint16_t>((crc << 1) & 0x7FFF);
        if (next)
            crc ^= 0x4599;
    }
    return crc;
}

void decode_can(const SimDecoderRegs& r, const Line& raw, std::vector<SimDecodedField>& out) {
    const double bit = r.bit_samples;
    if (!(bit >= 1))
        return;
    Line copy;
    const Line& lv = line_levels(raw, (r.spi_pol >> 14) & 1u, copy);
    const std::size_t n = lv.size();
    std::size_t i = 1;
    while (i < n) {
        // SOF: a falling edge after at least the idle of an intermission.
        if (!(lv[i - 1] && !lv[i])) {
            ++i;
            continue;
        }
        const double s = static_cast<double>(i);
        auto wire = [&](std::size_t k) -> int {
            const auto x = static_cast<std::size_t>(s + (static_cast<double>(k) + 0.5) * bit);
            return x < n ? lv[x] : -1;
        };
        auto start_of = [&](std::size_t k) { return at(s + static_cast<double>(k) * bit); };
        std::vector<bool> bits;
        std::vector<std::size_t> pos;  // wire index of each unstuffed bit
        std::size_t k = 0;
        int run = 0, last = -1;
        bool error = false;
        std::size_t need = 19;  // grows as the header tells the frame's length
        bool ide_known = false, dlc_known = false;
        while (bits.size() < need) {
            const int v = wire(k);
            if (v < 0)
                return;
            if (run == 5) {
                if (v == last) {  // six equal bits: a stuff error
                    out.push_back({31, true, 0, start_of(k), start_of(k + 1) - 1});
                    error = true;
                    break;
                }
                run = 1;
                last = v;
                ++k;
                continue;
            }
            run = v == last ? run + 1 : 1;
            last = v;
            bits.push_back(v != 0);
            pos.push_back(k);
            ++k;
            if (!ide_known && bits.size() == 14) {
                ide_known = true;
                need = bits[13] ? 39 : 19;
            }
            if (ide_known && !dlc_known && bits.size() == need) {
                dlc_known = true;
                std::uint32_t dlc = 0;
                for (std::size_t b = need - 4; b < need; ++b)
                    dlc = dlc << 1 | bits[b];
                const bool remote = bits[13] ? bits[32] : bits[12];
                const std::size_t bytes = remote ? 0 : std::min<std::uint32_t>(dlc, 8);
                need += bytes * 8 + 15;
            }
        }
        if (error) {
            i = static_cast<std::size_t>(s + static_cast<double>(k + 1) * bit);
            continue;
        }
        // A stuff bit may follow the CRC's last bit.
        if (run == 5)
            ++k;
        auto value = [&](std::size_t from, std::size_t count) {
            std::uint32_t v = 0;
            for (std::size_t b = from; b < from + count; ++b)
                v = v << 1 | bits[b];
            return v;
        };
        auto field = [&](std::uint8_t code, std::size_t from, std::size_t count, std::uint32_t v, bool flag = false) {
            out.push_back({code, flag, v, start_of(pos[from]), start_of(pos[from + count - 1] + 1) - 1});
        };
        const bool ext = bits[13];
        std::size_t b = 1;
        bool remote = false;
        if (!ext) {
            field(10, 1, 11, value(1, 11));
            remote = bits[12];
            b = 15;
        } else {
            const std::uint32_t id = value(1, 11) << 18 | value(14, 18);
            out.push_back({5, false, id, start_of(pos[1]), start_of(pos[31] + 1) - 1});
            remote = bits[32];
            b = 35;
        }
        const std::uint32_t dlc = value(b, 4);
        field(6, b, 4, dlc);
        b += 4;
        const std::size_t bytes = remote ? 0 : std::min<std::uint32_t>(dlc, 8);
        for (std::size_t d = 0; d < bytes; ++d, b += 8)
            field(2, b, 8, value(b, 8));
        const std::uint16_t crc = static_cast<std::uint16_t>(value(b, 15));
        field(7, b, 15, crc, crc != can_crc(bits, b));
        // CRC delimiter, ACK slot, ACK delimiter, end of frame.
        const std::size_t ack = k + 1;
        const int slot = wire(ack);
        if (slot < 0)
            return;
        out.push_back({30, false, static_cast<std::uint32_t>(slot), start_of(ack), start_of(ack + 1) - 1});
        out.push_back({29, false, remote ? 1u : 0u, start_of(ack + 2), start_of(ack + 9) - 1});
        i = static_cast<std::size_t>(s + static_cast<double>(ack + 9) * bit);
    }
}

// ------------------------------------------------------------------ LIN

std::uint8_t lin_checksum(const std::vector<std::uint32_t>& data, int pid) {
    unsigned sum = pid >= 0 ? static_cast<unsigned>(pid) : 0;
    for (std::uint32_t d : data) {
        sum += d & 0xFF;
        if (sum > 0xFF)
            sum -= 0xFF;
    }
    return static_cast<std::uint8_t>(~sum & 0xFF);
}

void decode_lin(const SimDecoderRegs& r, const Line& raw, std::vector<SimDecodedField>& out) {
    const double bit = r.bit_samples;
    if (!(bit >= 1))
        return;
    Line copy;
    const Line& lv = line_levels(raw, r.lin & 1u, copy);
    const bool fixed = (r.lin >> 6) & 1u;
    const std::uint32_t fixed_len = (r.lin >> 1) & 15u;
    const bool enhanced = (r.lin >> 7) & 1u;
    const UartFormat f;
    const std::size_t n = lv.size();
    std::size_t i = 1;
    while (i < n) {
        if (!(lv[i - 1] && !lv[i])) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < n && !lv[e])
            ++e;
        if (e >= n)
            return;
        if (static_cast<double>(e - i) < 11 * bit) {  // not a break
            i = e;
            continue;
        }
        out.push_back({12, false, 0, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(e - 1)});
        UartChar c;
        std::size_t from = e;
        std::vector<UartChar> bytes;
        while (uart_char(lv, from, bit, f, &c)) {
            // Bytes of one frame follow each other closely; a long silence ends the frame.
            if (!bytes.empty() && c.edge - static_cast<double>(from) > 4 * bit)
                break;
            if (c.framing_error && !bytes.empty())
                break;
            bytes.push_back(c);
            from = c.next;
            if (fixed && bytes.size() == 2 + fixed_len + 1)
                break;
        }
        auto field = [&](std::uint8_t code, const UartChar& u) {
            out.push_back({code, false, u.value, at(u.edge + bit), at(u.edge + 9 * bit) - 1});
        };
        if (!bytes.empty())
            field(bytes[0].value == 0x55 ? 13 : 28, bytes[0]);
        if (bytes.size() > 1)
            field(10, bytes[1]);
        if (bytes.size() > 2) {
            std::vector<std::uint32_t> data;
            for (std::size_t k = 2; k + 1 < bytes.size(); ++k) {
                field(2, bytes[k]);
                data.push_back(bytes[k].value);
            }
            const std::uint8_t want = lin_checksum(data, enhanced ? static_cast<int>(bytes[1].value) : -1);
            field(bytes.back().value == want ? 14 : 15, bytes.back());
        }
        i = bytes.empty() ? e + 1 : bytes.back().next;
    }
}

} // namespace

SimDecoder::SimDecoder(SimFpga& fpga, SimReadPath& read_path) : fpga_(fpga), read_path_(read_path) {
    fpga_.claim(kRegDepthHigh, kRegDepthHigh, nullptr, [this](std::uint16_t, std::uint16_t) {
        const std::uint32_t source = fpga_.peek(kRegSourceLow) | static_cast<std::uint32_t>(fpga_.peek(kRegSourceHigh)) << 16;
        // Select code 21 makes the engine the search engine (SimSearchEngine).
        if (fpga_.peek(kRegEnable) == 1 && source == kSourceDecoder && fpga_.peek(kRegSelect) != kSearchSelect)
            run_pass();
    });
}

void SimDecoder::set_buses(std::shared_ptr<const SimBusSignals> buses) {
    std::lock_guard<std::mutex> lk(mtx_);
    buses_ = std::move(buses);
}

std::uint64_t SimDecoder::passes() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return passes_;
}

SimDecoderRegs SimDecoder::read_regs() const {
    SimDecoderRegs r;
    r.select = fpga_.peek(kRegSelect);
    r.period_raw = fpga_.peek(kRegPeriodLow) | static_cast<std::uint32_t>(fpga_.peek(kRegPeriodHigh)) << 16;
    r.bit_samples = r.period_raw / 1024.0;
    for (int ch = 0; ch < 4; ++ch)
        r.comparator[ch] = fpga_.peek(static_cast<std::uint16_t>(kRegComparator + 2 * ch));
    r.uart = fpga_.peek(kRegUart);
    r.spi_cs = fpga_.peek(kRegSpiCs);
    r.spi_sel = fpga_.peek(kRegSpiSel);
    r.spi_pol = fpga_.peek(kRegSpiPol);
    r.lin = fpga_.peek(kRegLin);
    return r;
}

std::vector<int> SimDecoder::line_sources(const SimDecoderRegs& r) {
    switch (r.select) {
    case kI2c: return {src5(r.spi_pol, 4), src5(r.spi_pol, 9)};
    case kSpi: return {src5(r.spi_cs, 5), src5(r.spi_cs, 10), src5(r.spi_cs, 0)};
    case 7:
    case 8: return {src5(r.spi_cs, 5)};
    case 15: return {src5(r.spi_pol, 4)};
    default: return {src5(r.uart, 8)};
    }
}

std::vector<SimDecodedField> SimDecoder::decode(const SimDecoderRegs& r, const std::vector<std::vector<std::uint8_t>>& lines) {
    std::vector<SimDecodedField> out;
    const auto line = [&](std::size_t k) -> const Line& {
        static const Line none;
        return k < lines.size() ? lines[k] : none;
    };
    switch (r.select) {
    case kUart: decode_uart(r, line(0), out); break;
    case kI2c: decode_i2c(r, line(0), line(1), out); break;
    case kSpi: decode_spi(r, line(0), line(1), line(2), out); break;
    case kCan: decode_can(r, line(0), out); break;
    case kLin: decode_lin(r, line(0), out); break;
    default: break;
    }
    return out;
}

void SimDecoder::encode(const SimDecodedField& f, std::uint8_t out[20]) {
    auto le = [&](int at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    out[0] = 0xAA;
    out[1] = 0xA5;
    out[2] = 0x5A;
    out[3] = static_cast<std::uint8_t>((f.code & 0x7F) | (f.flag ? 0x80 : 0));
    le(4, f.start);
    le(8, 0);
    le(12, f.value);
    le(16, f.end);
}

void SimDecoder::run_pass() {
    // Runs in the FPGA's write hook (its lock held): registers by peek.
    const SimDecoderRegs r = read_regs();
    const std::uint64_t raw_off = static_cast<std::uint64_t>(fpga_.peek(kRegOffset0)) |
                                  static_cast<std::uint64_t>(fpga_.peek(kRegOffset1)) << 16 |
                                  static_cast<std::uint64_t>(fpga_.peek(kRegOffset2)) << 32;
    const std::int64_t offset = static_cast<std::int64_t>(raw_off << 16) >> 16;
    const std::uint32_t depth = fpga_.peek(kRegDepthLow) | static_cast<std::uint32_t>(fpga_.peek(kRegDepthHigh)) << 16;
    read_path_.clear_decoder();

    const std::vector<int> sources = line_sources(r);
    std::vector<Line>& lines = lines_;
    lines.resize(sources.size());
    // The registers count record points; the lines hold the stored points of the window (every
    // thin-th record point of a record deeper than the model keeps), so the decode runs on
    // stored points with the bit period over the thinning, and its places are counted back in
    // record points from the window's first point.
    SimStoredWindow window;
    bool have = false;
    for (std::size_t line = 0; line < sources.size(); ++line) {
        const int src = sources[line];
        const bool digital = src >= SimBusSignals::kFirstDigital;
        const SimStoredWindow w = read_path_.stored_window(digital ? 4 : src, offset, depth);
        const SimRecordPtr& rec = w.record;
        const std::size_t n = w.count;
        // Only the window decoded is looked at, and an analog line is sliced at its comparator
        // by the record itself: a record of millions of points made as it is read is then made
        // only about the line's edges, not point by point on every pass. Every level is written.
        Line& lv = lines[line];
        lv.resize(n);
        if (n > 0 && !digital) {
            rec->slice(w.start, n, r.comparator[src & 3], lv.data());
        } else if (n > 0) {
            const int bit = src - SimBusSignals::kFirstDigital;
            std::uint16_t words[4096];
            for (std::size_t k0 = 0; k0 < n; k0 += std::size(words)) {
                const std::size_t len = std::min(std::size(words), n - k0);
                rec->read(w.start + static_cast<std::int64_t>(k0), len, words);
                for (std::size_t k = 0; k < len; ++k)
                    lv[k0 + k] = static_cast<std::uint8_t>((words[k] >> bit) & 1u);
            }
        }
        if (!have) {
            window = w;
            have = true;
        }
    }

    SimDecoderRegs stored = r;
    stored.bit_samples = r.bit_samples / window.thin;
    stored.period_raw = r.period_raw / window.thin;
    std::vector<SimDecodedField> fields = decode(stored, lines);
    for (SimDecodedField& f : fields) {
        const double end = window.window_points(static_cast<double>(f.end) + 1);
        f.start = at(window.window_points(f.start));
        f.end = std::max(at(end), f.start + 1) - 1;
    }
    const bool bit_level = r.select == kUart || r.select == kI2c || r.select == kSpi || r.select == kCan || r.select == kLin;
    std::shared_ptr<const SimBusSignals> buses;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        buses = buses_;
        ++passes_;
    }
    if (!bit_level && buses && !sources.empty()) {
        // Scripted buses: the generator's field list, placed on the record's time line
        // (stored points point_ps apart, thin record points each).
        std::int64_t t_first = 0;
        double point = 0;
        read_path_.record_timing(&t_first, &point);
        const SimBusStream* s = buses->driving(sources[0]);
        // The window's record points that lie on the record.
        const double count = window.window_points(static_cast<double>(window.count));
        if (s && point > 0 && count > 0) {
            const double record_point = point / window.thin;
            const double w_ps = static_cast<double>(t_first) + window.first * point;
            const double end_ps = w_ps + count * record_point;
            const std::int64_t p = s->period_ps;
            for (auto pass = static_cast<std::int64_t>(std::floor(w_ps / static_cast<double>(p)));
                 static_cast<double>(pass * p) < end_ps; ++pass)
                for (const SimBusField& f : s->fields) {
                    const double a = (static_cast<double>(pass * p + f.start_ps) - w_ps) / record_point;
                    const double b = (static_cast<double>(pass * p + f.end_ps) - w_ps) / record_point;
                    if (a < 0 || b >= count)
                        continue;
                    fields.push_back({f.code, f.flag, f.value, at(a), at(b)});
                }
        }
    }

    std::vector<std::uint8_t> bytes(fields.size() * kRecordBytes);
    for (std::size_t k = 0; k < fields.size(); ++k)
        encode(fields[k], bytes.data() + k * kRecordBytes);
    bytes.resize((bytes.size() + kUnitBytes - 1) / kUnitBytes * kUnitBytes, 0);
    read_path_.push_decoder_bytes(bytes.data(), bytes.size());
    read_path_.set_decoder_done(true);
}

SimDecoder& sim_decoder() {
    static SimDecoder decoder(sim_fpga(), sim_read_path());
    return decoder;
}

} // namespace osc::sim
