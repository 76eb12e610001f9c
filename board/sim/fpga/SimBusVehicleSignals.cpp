// Signal synthesis of the vehicle buses: CAN, LIN, FlexRay and SENT (with SENT's CRCs).
#include "board/sim/fpga/SimBusSynth.h"

#include <algorithm>
#include <cmath>

namespace osc::sim::bus_synth {

// Field codes the decoder reports, per protocol (those the trigger block compares are shared).
using namespace bus_field;

// ------------------------------------------------------------------ CAN

namespace {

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

} // namespace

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

namespace {

// Field codes of LIN frames.
constexpr std::uint8_t kLinBreak = 12, kLinSync = 13, kLinSyncBad = 28, kLinChecksum = 14,
                       kLinChecksumBad = 15;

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

} // namespace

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

// ------------------------------------------------------------------ FlexRay

namespace {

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

} // namespace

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

} // namespace osc::sim::bus_synth

namespace osc::sim {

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

} // namespace osc::sim
