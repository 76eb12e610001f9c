// Signal synthesis of the line-coded buses: MIL-STD-1553B, Manchester and ARINC 429.
#include "board/sim/fpga/SimBusSynth.h"

#include <algorithm>
#include <cmath>

namespace osc::sim::bus_synth {

// Field codes the decoder reports, per protocol (those the trigger block compares are shared).
using namespace bus_field;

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

} // namespace osc::sim::bus_synth
