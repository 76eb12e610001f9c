#include "SimBusTrigger.h"

#include "SimBusSignals.h"
#include "SimFpga.h"

#include <algorithm>

namespace osc::sim {
namespace {

constexpr std::uint16_t kType = 544;
constexpr std::uint16_t kBusConfig = 2614;
constexpr std::uint16_t kBitTimeLow = 2604;
constexpr std::uint16_t kPatternData = 2622, kPatternMask = 2654;  // CAN family, 8 words each
constexpr std::uint16_t kBusData = 2756, kBusMask = 2772;          // FlexRay, 8 words each
constexpr std::uint16_t kLinData = 2764, kLinMask = 2780;          // 4 words each

std::uint32_t u32(const SimFpga& f, std::uint16_t lo, std::uint16_t hi) {
    return static_cast<std::uint32_t>(f.peek(lo)) | static_cast<std::uint32_t>(f.peek(hi)) << 16;
}

// Byte k of a window of 16-bit registers from `base`.
std::uint8_t window_byte(const SimFpga& f, std::uint16_t base, int k) {
    const std::uint16_t w = f.peek(static_cast<std::uint16_t>(base + 2 * (k / 2)));
    return static_cast<std::uint8_t>(k % 2 ? w >> 8 : w & 0xFF);
}

// The bytes compared, from a window whose first compared byte sits at `first`.
void read_pattern(const SimFpga& f, SimBusTriggerSettings& s, std::uint16_t data, std::uint16_t mask, int first) {
    s.data_bytes = std::clamp(s.data_bytes, 0, 16);
    for (int k = 0; k < s.data_bytes; ++k) {
        s.data[static_cast<std::size_t>(k)] = window_byte(f, data, first + k);
        s.data_mask[static_cast<std::size_t>(k)] = window_byte(f, mask, first + k);
    }
}

// A CAN-family identifier from its word (base identifier and top of the extension) and its
// low 16 bits.
std::uint32_t can_identifier(std::uint16_t word, std::uint16_t low, bool extended) {
    if (!extended)
        return word & 0x7FFu;
    return static_cast<std::uint32_t>(word & 0x7FF) << 18 | static_cast<std::uint32_t>(word >> 11 & 3) << 16 | low;
}

void decode_can(const SimFpga& f, SimBusTriggerSettings& s, std::uint16_t mode, std::uint16_t id, std::uint16_t mask,
                std::uint16_t low, std::uint16_t low_mask, bool extended, int bytes) {
    s.condition = f.peek(mode);
    s.extended = extended;
    s.id = can_identifier(f.peek(id), f.peek(low), extended);
    s.id_mask = can_identifier(f.peek(mask), f.peek(low_mask), extended);
    s.data_bytes = bytes;
    read_pattern(f, s, kPatternData, kPatternMask, 0);
}

bool content_mode(int condition) {
    return condition == can_mode::kId || condition == can_mode::kData || condition == can_mode::kIdData;
}

struct CanFrame {
    bool has_id = false;
    bool extended = false;
    std::uint32_t id = 0;
    std::vector<std::uint8_t> data;
};

bool matches(const SimBusTriggerSettings& s, const CanFrame& fr) {
    const bool by_id = s.condition == can_mode::kId || s.condition == can_mode::kIdData;
    const bool by_data = s.condition == can_mode::kData || s.condition == can_mode::kIdData;
    if (by_id) {
        const std::uint32_t width = s.extended ? 0x1FFFFFFFu : 0x7FFu;
        if (!fr.has_id || fr.extended != s.extended || ((fr.id ^ s.id) & ~s.id_mask & width) != 0)
            return false;
    }
    if (by_data) {
        for (int k = 0; k < s.data_bytes; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (i >= fr.data.size() || ((fr.data[i] ^ s.data[i]) & ~s.data_mask[i] & 0xFF) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

SimBusTriggerSettings decode_bus_trigger(const SimFpga& f) {
    SimBusTriggerSettings s;
    s.type_code = f.peek(kType);
    s.source = static_cast<std::uint8_t>(f.peek(kBusConfig) >> 10 & 0x1F);
    s.bit_time = u32(f, kBitTimeLow, kBitTimeLow + 2);
    s.known = true;
    switch (s.type_code) {
    case bus_type::kCan:
        decode_can(f, s, 2722, 2712, 2714, 2716, 2718, (f.peek(2714) >> 13 & 1) != 0, f.peek(2710) >> 9 & 0xF);
        break;
    case bus_type::kCanFd:
        decode_can(f, s, 2724, 2746, 2748, 2750, 2752, (f.peek(2742) >> 12 & 1) != 0, f.peek(2754) & 0x7F);
        break;
    case bus_type::kCanXl:
        decode_can(f, s, 2724, 2746, 2748, 2750, 2752, (f.peek(2746) >> 13 & 1) != 0, f.peek(2754) & 0x7F);
        break;
    case bus_type::kLin:
        s.condition = f.peek(2796) >> 10 & 7;
        s.id = f.peek(2798) & 0xFF;
        s.id_mask = f.peek(2798) >> 8 & 0xFF;
        s.data_bytes = std::min(f.peek(2818) >> 7 & 0xF, 8);
        read_pattern(f, s, kLinData, kLinMask, 0);
        break;
    case bus_type::kFlexRay:
        s.condition = f.peek(2824) >> 12 & 0xF;
        s.id = f.peek(2824) & 0x7FF;
        s.id_mask = f.peek(2826) & 0x7FF;
        s.data_bytes = std::min(f.peek(2826) >> 11 & 0x1F, 16);
        read_pattern(f, s, kBusData, kBusMask, 16 - s.data_bytes);
        break;
    case bus_type::kI2s:
    case bus_type::kTdm:
        // The audio trigger takes its lines from the SPI line selects; the bit clock is the source.
        s.source = static_cast<std::uint8_t>(f.peek(2616) >> 8 & 0x1F);
        s.condition = f.peek(2838) >> 12 & 3;
        s.word_bits = std::clamp(f.peek(2838) >> 2 & 0x3F, 1, 32);
        s.word = u32(f, 2768, 2770);
        s.word_mask = u32(f, 2784, 2786);
        s.channel = f.peek(2916) & 0x7F;
        s.channel_kind = f.peek(2916) >> 7 & 3;
        break;
    case bus_type::kI3c:
        s.source = static_cast<std::uint8_t>(f.peek(2704) & 0x1F);
        s.condition = f.peek(2614) & 0x1F;
        break;
    case bus_type::kOneWire:
        s.condition = f.peek(2614) >> 7 & 7;
        break;
    case bus_type::kMil1553:
        s.condition = f.peek(2842) >> 11 & 0xF;
        break;
    case bus_type::kSentFast:
        s.condition = f.peek(2890) >> 5 & 0xF;
        break;
    case bus_type::kSentSlow:
        s.condition = f.peek(2902) & 0xF;
        break;
    case bus_type::kArinc429:
        s.condition = f.peek(2934) & 0xFF;
        break;
    case bus_type::kManchester:
        s.condition = f.peek(2864) >> 12 & 0xF;
        s.id = u32(f, 2874, 2876);
        s.id_mask = u32(f, 2878, 2880);
        break;
    default:
        s.known = false;
        break;
    }
    return s;
}

namespace {

bool audio_word(std::uint8_t code) {
    return code == bus_field::kI2sLeft || code == bus_field::kI2sRight || code >= bus_field::kTdmFirstCode;
}

// The TDM slot of a word's field code (slot k carries code first + (k + 1) mod 64).
int tdm_slot(std::uint8_t code) { return (code - bus_field::kTdmFirstCode + 63) % 64; }

bool word_matches(const SimBusTriggerSettings& s, const SimBusField& fd, bool tdm) {
    if (s.condition == audio_mode::kFrame)
        return true;
    if (tdm && s.condition == audio_mode::kChannelData && tdm_slot(fd.code) != s.channel)
        return false;
    if (!tdm && s.channel_kind != 0 && (s.channel_kind == 2) != (fd.code == bus_field::kI2sRight))
        return false;
    const int shift = 32 - s.word_bits;
    const std::uint32_t aligned = shift >= 32 ? 0u : fd.value << shift;
    return ((aligned ^ s.word) & ~s.word_mask) == 0;
}

std::vector<std::int64_t> audio_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    const bool tdm = stream.protocol == "tdm";
    std::vector<std::int64_t> out;
    // Frame sync on TDM fires once a frame, at the frame start.
    if (tdm && s.condition == audio_mode::kFrame)
        return stream.frame_starts;
    for (const SimBusField& fd : stream.fields)
        if (audio_word(fd.code) && word_matches(s, fd, tdm))
            out.push_back(fd.start_ps);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::vector<std::int64_t> bus_trigger_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    if ((s.type_code == bus_type::kI2s || s.type_code == bus_type::kTdm) &&
        (stream.protocol == "i2s" || stream.protocol == "tdm"))
        return audio_events(s, stream);
    const bool can_family =
        s.type_code == bus_type::kCan || s.type_code == bus_type::kCanFd || s.type_code == bus_type::kCanXl;
    if (!(can_family && stream.protocol == "can" && content_mode(s.condition)))
        return stream.frame_starts;
    std::vector<std::int64_t> out;
    const auto& starts = stream.frame_starts;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::int64_t from = starts[k];
        const std::int64_t to = k + 1 < starts.size() ? starts[k + 1] : stream.period_ps;
        CanFrame fr;
        for (const SimBusField& fd : stream.fields) {
            if (fd.start_ps < from || fd.start_ps >= to)
                continue;
            if (fd.code == bus_field::kCanBaseId || fd.code == bus_field::kCanExtId) {
                fr.has_id = true;
                fr.extended = fd.code == bus_field::kCanExtId;
                fr.id = fd.value;
            } else if (fd.code == bus_field::kCanData) {
                fr.data.push_back(static_cast<std::uint8_t>(fd.value));
            }
        }
        if (matches(s, fr))
            out.push_back(from);
    }
    return out;
}

} // namespace osc::sim
