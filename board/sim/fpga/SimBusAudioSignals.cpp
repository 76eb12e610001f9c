// Signal synthesis of the audio buses: I2S and TDM.
#include "board/sim/fpga/SimBusSynth.h"

#include <algorithm>
#include <cmath>

namespace osc::sim::bus_synth {

// Field codes the decoder reports, per protocol (those the trigger block compares are shared).
using namespace bus_field;

// ------------------------------------------------------------------ I2S and TDM audio

namespace {

constexpr int kTdmSlotCodes = 64;

std::uint32_t low_bits(std::uint32_t v, int bits) { return bits >= 32 ? v : v & ((1u << bits) - 1); }

} // namespace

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

} // namespace osc::sim::bus_synth
