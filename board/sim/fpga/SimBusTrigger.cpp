#include "board/sim/fpga/SimBusTrigger.h"

#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimFpga.h"

#include <algorithm>
#include <cmath>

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
    case bus_type::kUart:
        s.condition = f.peek(kBusConfig) >> 8 & 3;
        s.word_bits = std::clamp(f.peek(2612) & 0xFF, 5, 8);
        s.word = f.peek(2612) >> 8 & 0xFF;
        break;
    case bus_type::kI2c: {
        s.source = static_cast<std::uint8_t>(f.peek(2704) & 0x1F);
        const std::uint16_t cfg = f.peek(2690);
        s.condition = cfg >> 10 & 7;
        s.extended = (cfg >> 8 & 1) != 0;
        s.read = (cfg >> 9 & 1) != 0;
        // The address sits at the top of its 16-bit window, the data at the top of a 48-bit
        // one: the first byte on the bus is the window's top byte.
        const int n = s.extended ? 10 : 7;
        s.id = static_cast<std::uint32_t>(f.peek(2688) >> (16 - n)) & ((1u << n) - 1);
        s.id_mask = static_cast<std::uint32_t>(f.peek(2706) >> (16 - n)) & ((1u << n) - 1);
        s.data_bytes = std::min((cfg & 7) + 1, 5);
        for (int k = 0; k < s.data_bytes; ++k) {
            const int p = 5 - k; // byte position in the window, 0 lowest
            s.data[static_cast<std::size_t>(k)] = window_byte(f, 2692, p);
            s.data_mask[static_cast<std::size_t>(k)] = window_byte(f, 2698, p);
        }
        break;
    }
    case bus_type::kSpi:
        s.source = static_cast<std::uint8_t>(f.peek(2616) >> 8 & 0x1F);
        s.condition = f.peek(2620) >> 8 & 1;
        s.word_bits = f.peek(2686) & 0xFF;
        s.pattern_bits = std::min(f.peek(2686) >> 8 & 0xFF, 128);
        for (int k = 0; k < 16; ++k) {
            s.data[static_cast<std::size_t>(k)] = window_byte(f, kPatternData, k);
            s.data_mask[static_cast<std::size_t>(k)] = window_byte(f, kPatternMask, k);
        }
        break;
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
        s.id_bits = (f.peek(2818) >> 6 & 1) != 0 ? 6 : 8;
        read_pattern(f, s, kLinData, kLinMask, 0);
        break;
    case bus_type::kFlexRay:
        s.condition = f.peek(2824) >> 12 & 0xF;
        s.id = f.peek(2824) & 0x7FF;
        s.id_mask = f.peek(2826) & 0x7FF;
        s.data_bytes = std::min(f.peek(2826) >> 11 & 0x1F, 16);
        read_pattern(f, s, kBusData, kBusMask, 16 - s.data_bytes);
        s.cycle = f.peek(2836) >> 3 & 0x3F;
        s.cycle_mask = f.peek(2834) >> 2 & 0x1F;
        s.data_offset = (f.peek(2822) >> 14 & 1) != 0 ? 0 : f.peek(2822) >> 6 & 0xFF;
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
    case bus_type::kI3c: {
        s.source = static_cast<std::uint8_t>(f.peek(2704) & 0x1F);
        s.condition = f.peek(2614) & 0x1F;
        s.read = (f.peek(2614) >> 5 & 1) == 0;
        s.ccc = static_cast<std::uint8_t>(f.peek(2770));
        s.ccc_mask = static_cast<std::uint8_t>(f.peek(2786));
        s.id = f.peek(2768) & 0x7Fu;
        s.id_mask = f.peek(2784) & 0x7Fu;
        // The data are one number of as many bytes as the count, the first on the bus its top.
        s.data_bytes = std::clamp(f.peek(2766) & 7, 1, 4);
        const std::uint32_t data = u32(f, 2756, 2758), mask = u32(f, 2772, 2774);
        for (int k = 0; k < s.data_bytes; ++k) {
            const int shift = 8 * (s.data_bytes - 1 - k);
            s.data[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(data >> shift);
            s.data_mask[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(mask >> shift);
        }
        break;
    }
    case bus_type::kOneWire: {
        s.condition = f.peek(2614) >> 7 & 7;
        // Match, read, skip, search and alarm search ROM.
        static constexpr int kRomCommands[8] = {0x55, 0x33, 0xCC, 0xF0, 0xEC, -1, -1, -1};
        s.rom_command = kRomCommands[f.peek(2614) >> 4 & 7];
        s.device_command = static_cast<std::uint8_t>(f.peek(2766));
        s.device_command_mask = static_cast<std::uint8_t>(f.peek(2782));
        s.data_byte = static_cast<std::uint8_t>(f.peek(2764));
        s.data_byte_mask = static_cast<std::uint8_t>(f.peek(2780));
        s.data_bytes = 8;
        read_pattern(f, s, kBusData, kBusMask, 0);
        break;
    }
    case bus_type::kMil1553: {
        s.condition = f.peek(2842) >> 11 & 0xF;
        s.error_kind = f.peek(2844) >> 12 & 3;
        const std::uint16_t address = f.peek(2846), sub = f.peek(2848), cmp = f.peek(2850),
                            mask = f.peek(2852);
        const auto rt = static_cast<std::uint16_t>((address & 0x1F) << 11);
        const auto rt_mask = static_cast<std::uint16_t>((address >> 5 & 0x1F) << 11);
        if (s.condition == mil1553_mode::kCommand) {
            s.mil_word = static_cast<std::uint16_t>(rt | (cmp >> 11 & 1) << 10 | (address >> 10 & 0x1F) << 5 |
                                                    (sub >> 5 & 0x1F));
            s.mil_mask = static_cast<std::uint16_t>(rt_mask | (cmp >> 12 & 1) << 10 | (sub & 0x1F) << 5 |
                                                    (sub >> 10 & 0x1F));
        } else if (s.condition == mil1553_mode::kStatus) {
            // The status bits sit at their places in the word; the reserved ones are never compared.
            s.mil_word = static_cast<std::uint16_t>(rt | (cmp & 0x7FF));
            s.mil_mask = static_cast<std::uint16_t>(rt_mask | (mask & 0x7FF));
        } else if (s.condition == mil1553_mode::kData) {
            s.mil_word = f.peek(2770);
            s.mil_mask = f.peek(2786);
        }
        s.mil_parity = (cmp >> 14 & 1) != 0 ? -1 : (cmp >> 13 & 1);
        break;
    }
    case bus_type::kSentFast: {
        s.condition = f.peek(2890) >> 5 & 0xF;
        // The compared nibbles are the low ones the data mask leaves clear.
        const std::uint32_t mask = static_cast<std::uint32_t>(f.peek(2894) >> 8) << 16 | f.peek(2898);
        while (s.sent_nibbles < 6 && (mask >> (4 * s.sent_nibbles) & 0xF) == 0)
            ++s.sent_nibbles;
        s.sent_data = static_cast<std::uint32_t>(f.peek(2892) >> 8) << 16 | f.peek(2896);
        s.sent_status = static_cast<std::uint8_t>(f.peek(2892) & 0xF);
        s.sent_status_mask = static_cast<std::uint8_t>(f.peek(2894) & 0xF);
        s.sent_crc = static_cast<std::uint8_t>(f.peek(2892) >> 4 & 0xF);
        s.sent_crc_mask = static_cast<std::uint8_t>(f.peek(2894) >> 4 & 0xF);
        break;
    }
    case bus_type::kSentSlow: {
        s.condition = f.peek(2902) & 0xF;
        const std::uint16_t sid = f.peek(2904), sid_mask = f.peek(2910);
        s.short_id = sid & 0xFu;
        s.short_data = sid >> 4 & 0xFFu;
        s.short_crc = sid >> 12 & 0xFu;
        s.short_id_mask = sid_mask & 0xFu;
        s.short_data_mask = sid_mask >> 4 & 0xFFu;
        s.short_crc_mask = sid_mask >> 12 & 0xFu;
        s.long_id = f.peek(2906) & 0xFFu;
        s.long_crc = f.peek(2906) >> 8 & 0x3Fu;
        s.long_data = f.peek(2908);
        s.long_id_mask = f.peek(2912) & 0xFFu;
        s.long_crc_mask = f.peek(2912) >> 8 & 0x3Fu;
        s.long_four_bit_id = (f.peek(2912) >> 14 & 1) != 0;
        s.long_data_mask = f.peek(2914);
        break;
    }
    case bus_type::kArinc429: {
        const std::uint16_t mode = f.peek(2934);
        s.condition = mode & 0xFF;
        s.sdi = mode >> 8 & 3u;
        s.sdi_mask = mode >> 10 & 3u;
        s.ssm = mode >> 12 & 3u;
        s.ssm_mask = mode >> 14 & 3u;
        s.label = f.peek(2936) & 0xFFu;
        s.label_mask = f.peek(2936) >> 8 & 0xFFu;
        s.arinc_data = f.peek(2938) | static_cast<std::uint32_t>(f.peek(2942) & 7) << 16;
        s.arinc_data_mask = f.peek(2940) | static_cast<std::uint32_t>(f.peek(2942) >> 3 & 7) << 16;
        break;
    }
    case bus_type::kManchester:
        s.condition = f.peek(2864) >> 12 & 0xF;
        s.id = u32(f, 2874, 2876);
        s.id_mask = u32(f, 2878, 2880);
        s.header = u32(f, 2866, 2868);
        s.header_mask = u32(f, 2870, 2872);
        s.end = u32(f, 2882, 2884);
        s.end_mask = u32(f, 2886, 2888);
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

// The fields of the frame that starts at frame_starts[k]: those starting before the next frame.
template <class Fn> void for_each_frame(const SimBusStream& stream, Fn&& fn) {
    const auto& starts = stream.frame_starts;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::int64_t from = starts[k];
        const std::int64_t to = k + 1 < starts.size() ? starts[k + 1] : stream.period_ps;
        std::vector<const SimBusField*> fields;
        for (const SimBusField& fd : stream.fields)
            if (fd.start_ps >= from && fd.start_ps < to)
                fields.push_back(&fd);
        fn(from, fields);
    }
}

bool bytes_match(const SimBusTriggerSettings& s, const std::vector<std::uint8_t>& bytes) {
    for (int k = 0; k < s.data_bytes; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (i >= bytes.size() || ((bytes[i] ^ s.data[i]) & ~s.data_mask[i] & 0xFF) != 0)
            return false;
    }
    return true;
}

// Characters carrying the data byte, at their start bits (one bit before the first data bit).
std::vector<std::int64_t> uart_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    std::vector<std::int64_t> out;
    const std::uint32_t width = (1u << s.word_bits) - 1;
    const auto bit = static_cast<std::int64_t>(std::llround(1e12 / stream.rate));
    for (const SimBusField& fd : stream.fields)
        if (fd.code == bus_field::kUartData && ((fd.value ^ s.word) & width) == 0)
            out.push_back(std::max<std::int64_t>(0, fd.start_ps - bit));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::int64_t> i2c_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    const bool by_address = s.condition == i2c_mode::kAddress || s.condition == i2c_mode::kAddressData;
    const bool by_data = s.condition == i2c_mode::kData || s.condition == i2c_mode::kAddressData;
    const std::uint32_t width = s.extended ? 0x3FFu : 0x7Fu;
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        const SimBusField* address = nullptr;
        std::vector<std::uint8_t> data;
        for (const SimBusField* fd : fields) {
            if (!address && (fd->code == bus_field::kI2cAddrRead || fd->code == bus_field::kI2cAddrWrite))
                address = fd;
            else if (fd->code == bus_field::kI2cData)
                data.push_back(static_cast<std::uint8_t>(fd->value));
        }
        if (by_address && (!address || (address->code == bus_field::kI2cAddrRead) != s.read ||
                           ((address->value ^ s.id) & ~s.id_mask & width) != 0))
            return;
        if (by_data && !bytes_match(s, data))
            return;
        out.push_back(from);
    });
    return out;
}

std::vector<std::int64_t> lin_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    const bool by_id = s.condition == lin_mode::kId || s.condition == lin_mode::kIdData;
    const bool by_data = s.condition == lin_mode::kData || s.condition == lin_mode::kIdData;
    const std::uint32_t width = (1u << s.id_bits) - 1;
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        const SimBusField* pid = nullptr;
        std::vector<std::uint8_t> data;
        for (const SimBusField* fd : fields) {
            if (fd->code == bus_field::kLinPid && !pid)
                pid = fd;
            else if (fd->code == bus_field::kLinData && pid)
                data.push_back(static_cast<std::uint8_t>(fd->value));
        }
        if (by_id && (!pid || ((pid->value ^ s.id) & ~s.id_mask & width) != 0))
            return;
        if (by_data && !bytes_match(s, data))
            return;
        out.push_back(from);
    });
    return out;
}

std::vector<std::int64_t> flexray_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    const bool by_id = s.condition == flexray_mode::kId || s.condition == flexray_mode::kIdData;
    const bool by_data = s.condition == flexray_mode::kData || s.condition == flexray_mode::kIdData;
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        int id = -1, cycle = -1;
        std::vector<std::uint8_t> payload;
        for (const SimBusField* fd : fields) {
            if (fd->code == bus_field::kFrId && id < 0)
                id = static_cast<int>(fd->value);
            else if (fd->code == bus_field::kFrCycle && cycle < 0)
                cycle = static_cast<int>(fd->value);
            else if (fd->code == bus_field::kFrData)
                payload.push_back(static_cast<std::uint8_t>(fd->value));
        }
        if (by_id && (id < 0 || ((static_cast<std::uint32_t>(id) ^ s.id) & ~s.id_mask & 0x7FFu) != 0))
            return;
        if (s.condition == flexray_mode::kCycle &&
            (cycle < 0 || ((cycle ^ s.cycle) & ~s.cycle_mask & 0x3F) != 0))
            return;
        if (by_data) {
            const auto skip = std::min<std::size_t>(static_cast<std::size_t>(s.data_offset), payload.size());
            if (!bytes_match(s, std::vector<std::uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(skip),
                                                          payload.end())))
                return;
        }
        out.push_back(from);
    });
    return out;
}

std::vector<std::int64_t> onewire_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        std::vector<std::uint8_t> rom_id;
        bool hit = false;
        for (const SimBusField* fd : fields) {
            const auto v = static_cast<std::uint8_t>(fd->value);
            switch (fd->code) {
            case bus_field::kOwRomCommand:
                hit = hit || (s.condition == onewire_mode::kRomCommand && v == s.rom_command);
                break;
            case bus_field::kOwDeviceCommand:
                hit = hit || (s.condition == onewire_mode::kDeviceCommand &&
                              ((v ^ s.device_command) & ~s.device_command_mask & 0xFF) == 0);
                break;
            case bus_field::kOwData:
                hit = hit || (s.condition == onewire_mode::kData &&
                              ((v ^ s.data_byte) & ~s.data_byte_mask & 0xFF) == 0);
                break;
            case bus_field::kOwFamily:
            case bus_field::kOwId:
            case bus_field::kOwIdCrc:
                rom_id.push_back(v);
                break;
            default:
                break;
            }
        }
        if (s.condition == onewire_mode::kRomId)
            hit = rom_id.size() == 8 && bytes_match(s, rom_id);
        if (hit)
            out.push_back(from);
    });
    return out;
}

std::vector<std::int64_t> i3c_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    const bool by_address = s.condition == i3c_mode::kAddress || s.condition == i3c_mode::kAddressData;
    const bool by_data = s.condition == i3c_mode::kData || s.condition == i3c_mode::kAddressData;
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        const SimBusField* address = nullptr;
        const SimBusField* ccc = nullptr;
        std::vector<std::uint8_t> data;
        for (const SimBusField* fd : fields) {
            if (!address && (fd->code == bus_field::kI3cAddrRead || fd->code == bus_field::kI3cAddrWrite))
                address = fd;
            else if (fd->code == bus_field::kI3cCcc && !ccc)
                ccc = fd;
            else if (fd->code == bus_field::kI3cData)
                data.push_back(static_cast<std::uint8_t>(fd->value));
        }
        const bool broadcast = address && address->value == 0x7E;
        if (s.condition == i3c_mode::kBroadcast && !broadcast)
            return;
        if (s.condition == i3c_mode::kCcc && (!ccc || ((ccc->value ^ s.ccc) & ~s.ccc_mask & 0xFFu) != 0))
            return;
        if (by_address && (!address || broadcast || (address->code == bus_field::kI3cAddrRead) != s.read ||
                           ((address->value ^ s.id) & ~s.id_mask & 0x7Fu) != 0))
            return;
        if (by_data && !bytes_match(s, data))
            return;
        out.push_back(from);
    });
    return out;
}

// Words (each a frame of its own) of the condition's kind whose fields and parity bit match,
// or, for the parity error, the words sent with a wrong parity bit.
std::vector<std::int64_t> mil1553_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    static constexpr std::uint8_t kKind[4] = {0, bus_field::kMil1553Command, bus_field::kMil1553Status,
                                              bus_field::kMil1553Data};
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        for (const SimBusField* fd : fields) {
            if (fd->code != bus_field::kMil1553Command && fd->code != bus_field::kMil1553Status &&
                fd->code != bus_field::kMil1553Data)
                continue;
            bool hit = false;
            if (s.condition == mil1553_mode::kError) {
                hit = fd->flag;
            } else if (fd->code == kKind[s.condition]) {
                int ones = 0;
                for (int k = 0; k < 16; ++k)
                    ones += (fd->value >> k) & 1u;
                const int parity = (ones % 2 == 0) != fd->flag ? 1 : 0;
                hit = ((fd->value ^ s.mil_word) & ~s.mil_mask & 0xFFFFu) == 0 &&
                      (s.mil_parity < 0 || parity == s.mil_parity);
            }
            if (hit)
                out.push_back(from);
            return;
        }
    });
    return out;
}

// Frames whose header, one of whose data words, or whose end field matches its pattern.
std::vector<std::int64_t> manchester_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    std::uint8_t code = bus_field::kManHeader;
    std::uint32_t value = s.header, mask = s.header_mask;
    if (s.condition == manchester_mode::kData) {
        code = bus_field::kManData;
        value = s.id;
        mask = s.id_mask;
    } else if (s.condition == manchester_mode::kEnd) {
        code = bus_field::kManEnd;
        value = s.end;
        mask = s.end_mask;
    }
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        for (const SimBusField* fd : fields)
            if (fd->code == code && ((fd->value ^ value) & ~mask) == 0) {
                out.push_back(from);
                return;
            }
    });
    return out;
}

std::vector<std::int64_t> sent_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    const bool by_status = s.condition == sent_mode::kStatus || s.condition == sent_mode::kStatusData ||
                           s.condition == sent_mode::kStatusDataCrc;
    const bool by_data = s.condition == sent_mode::kData || s.condition == sent_mode::kStatusData ||
                         s.condition == sent_mode::kStatusDataCrc;
    const bool by_crc = s.condition == sent_mode::kCrc || s.condition == sent_mode::kStatusDataCrc;
    std::vector<std::int64_t> out;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        const SimBusField *status = nullptr, *crc = nullptr;
        std::vector<std::uint32_t> nibbles;
        for (const SimBusField* fd : fields) {
            if (fd->code == bus_field::kSentStatus && !status)
                status = fd;
            else if (fd->code == bus_field::kSentData)
                nibbles.push_back(fd->value & 0xF);
            else if (fd->code == bus_field::kSentCrc && !crc)
                crc = fd;
        }
        if (s.condition == sent_mode::kCrcError) {
            if (crc && crc->flag)
                out.push_back(from);
            return;
        }
        if (s.condition == sent_mode::kPulseError) {
            if (std::any_of(fields.begin(), fields.end(),
                            [](const SimBusField* fd) { return fd->code == bus_field::kSentPulseError; }))
                out.push_back(from);
            return;
        }
        if (by_status && (!status || ((status->value ^ s.sent_status) & ~s.sent_status_mask & 0xFu) != 0))
            return;
        if (by_crc && (!crc || ((crc->value ^ s.sent_crc) & ~s.sent_crc_mask & 0xFu) != 0))
            return;
        if (by_data) {
            if (static_cast<int>(nibbles.size()) < s.sent_nibbles)
                return;
            std::uint32_t value = 0;
            for (int k = 0; k < s.sent_nibbles; ++k)
                value = value << 4 | nibbles[static_cast<std::size_t>(k)];
            const std::uint32_t width = s.sent_nibbles >= 8 ? 0xFFFFFFFFu : (1u << (4 * s.sent_nibbles)) - 1;
            if (((value ^ s.sent_data) & width) != 0)
                return;
        }
        out.push_back(from);
    });
    return out;
}

// A serial message of the SENT slow channel, read back from the status nibbles.
struct SentSerial {
    std::int64_t from = 0; // the start of its first frame
    bool enhanced = false, four_bit_id = false, crc_ok = true;
    std::uint32_t id = 0, data = 0, crc = 0;
};

// The messages bits 2 and 3 of the frames' status nibbles carry: an enhanced message where
// six frames with bit 3 set are followed by one with it clear, a short one where a frame with
// bit 3 set is followed by fifteen with it clear.
std::vector<SentSerial> sent_serial_messages(const SimBusStream& stream) {
    std::vector<std::int64_t> at;
    std::vector<std::uint32_t> status;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        for (const SimBusField* fd : fields)
            if (fd->code == bus_field::kSentStatus) {
                at.push_back(from);
                status.push_back(fd->value & 0xF);
                return;
            }
    });
    const auto b2 = [&](std::size_t k) { return (status[k] >> 2 & 1u) != 0; };
    const auto b3 = [&](std::size_t k) { return (status[k] >> 3 & 1u) != 0; };
    const auto bits = [&](std::size_t first, std::size_t n, bool third) {
        std::uint32_t v = 0;
        for (std::size_t k = first; k < first + n; ++k)
            v = v << 1 | ((third ? b3(k) : b2(k)) ? 1u : 0u);
        return v;
    };
    std::vector<SentSerial> out;
    std::size_t k = 0;
    while (k < status.size()) {
        std::size_t ones = 0;
        while (k + ones < status.size() && b3(k + ones))
            ++ones;
        if (ones >= 6 && k + ones - 6 + 18 <= status.size()) {
            const std::size_t m = k + ones - 6;
            SentSerial e;
            e.from = at[m];
            e.enhanced = true;
            e.four_bit_id = b3(m + 7);
            const std::uint32_t a = bits(m + 8, 4, true), b = bits(m + 13, 4, true);
            e.id = e.four_bit_id ? a : a << 4 | b;
            e.data = (e.four_bit_id ? b << 12 : 0u) | bits(m + 6, 12, false);
            e.crc = bits(m, 6, false);
            std::vector<bool> covered;
            for (std::size_t i = m + 6; i < m + 18; ++i) {
                covered.push_back(b2(i));
                covered.push_back(b3(i));
            }
            e.crc_ok = sent_crc6(covered) == e.crc;
            out.push_back(e);
            k = m + 18;
            continue;
        }
        if (ones == 1 && k + 16 <= status.size() && std::none_of(status.begin() + static_cast<std::ptrdiff_t>(k + 1),
                                                                 status.begin() + static_cast<std::ptrdiff_t>(k + 16),
                                                                 [](std::uint32_t v) { return (v >> 3 & 1u) != 0; })) {
            SentSerial sm;
            sm.from = at[k];
            sm.id = bits(k, 4, false);
            sm.data = bits(k + 4, 8, false);
            sm.crc = bits(k + 12, 4, false);
            sm.crc_ok = sent_crc4({sm.id, sm.data >> 4, sm.data & 0xF}) == sm.crc;
            out.push_back(sm);
            k += 16;
            continue;
        }
        k += std::max<std::size_t>(ones, 1);
    }
    return out;
}

std::vector<std::int64_t> sent_slow_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    using namespace sent_slow_mode;
    const int c = s.condition;
    const bool enhanced = c >= kId && c <= kIdData;
    const bool by_id = c == kId || c == kIdData || c == kShortId || c == kShortIdData;
    const bool by_data = c == kData || c == kIdData || c == kShortData || c == kShortIdData;
    const bool by_crc = c == kCrc || c == kShortCrc;
    std::vector<std::int64_t> out;
    for (const SentSerial& m : sent_serial_messages(stream)) {
        bool hit = true;
        if (c == kCrcError) {
            hit = !m.crc_ok;
        } else if (c != kSync) {
            const auto same = [](std::uint32_t a, std::uint32_t b, std::uint32_t mask, std::uint32_t width) {
                return ((a ^ b) & ~mask & width) == 0;
            };
            hit = m.enhanced == enhanced && (!enhanced || m.four_bit_id == s.long_four_bit_id);
            if (hit && by_id)
                hit = enhanced ? same(m.id, s.long_id, s.long_id_mask, 0xFF)
                               : same(m.id, s.short_id, s.short_id_mask, 0xF);
            if (hit && by_data)
                hit = enhanced ? same(m.data, s.long_data, s.long_data_mask, 0xFFFF)
                               : same(m.data, s.short_data, s.short_data_mask, 0xFF);
            if (hit && by_crc)
                hit = enhanced ? same(m.crc, s.long_crc, s.long_crc_mask, 0x3F)
                               : same(m.crc, s.short_crc, s.short_crc_mask, 0xF);
        }
        if (hit)
            out.push_back(m.from);
    }
    return out;
}

// ARINC 429 words (each a frame): their starts or ends, the words whose fields match, or the
// words in error (a wrong parity bit, fewer than 32 bits, or fewer than four bit times of null
// level since the word before, the last word of the pass before for the first).
std::vector<std::int64_t> arinc429_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    using namespace arinc_mode;
    struct Word {
        std::int64_t from = 0, to = 0;
        const SimBusField *label = nullptr, *sdi = nullptr, *data = nullptr, *ssm = nullptr;
        bool parity_error = false, bit_error = false;
    };
    std::vector<Word> words;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        Word w;
        w.from = w.to = from;
        for (const SimBusField* fd : fields) {
            w.to = std::max(w.to, fd->end_ps + 1);
            switch (fd->code) {
            case bus_field::kArincLabel: w.label = fd; break;
            case bus_field::kArincSdi: w.sdi = fd; break;
            case bus_field::kArincData: w.data = fd; break;
            case bus_field::kArincSsm: w.ssm = fd; break;
            case bus_field::kArincParity: w.parity_error = fd->value != 0; break;
            case bus_field::kArincError: w.bit_error = true; break;
            default: break;
            }
        }
        words.push_back(w);
    });
    const auto bit = static_cast<std::int64_t>(std::llround(1e12 / stream.rate));
    const auto same = [](const SimBusField* f, std::uint32_t v, std::uint32_t mask, std::uint32_t width) {
        return f && ((f->value ^ v) & ~mask & width) == 0;
    };
    std::vector<std::int64_t> out;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& w = words[k];
        const Word& before = words[k == 0 ? words.size() - 1 : k - 1];
        const std::int64_t gap = w.from - before.to + (k == 0 ? stream.period_ps : 0);
        const bool gap_error = gap < 4 * bit;
        const bool label = same(w.label, s.label, s.label_mask, 0xFF);
        const bool sdi = same(w.sdi, s.sdi, s.sdi_mask, 3);
        const bool data = same(w.data, s.arinc_data, s.arinc_data_mask, 0x7FFFF);
        const bool ssm = same(w.ssm, s.ssm, s.ssm_mask, 3);
        bool hit = false;
        switch (s.condition) {
        case kLabel: hit = label; break;
        case kSdi: hit = sdi; break;
        case kData: hit = data; break;
        case kSsm: hit = ssm; break;
        case kLabelBits: hit = label && sdi && data && ssm; break;
        case kParityError: hit = w.parity_error; break;
        case kBitError: hit = w.bit_error; break;
        case kGapError: hit = gap_error; break;
        case kAnyError: hit = w.parity_error || w.bit_error || gap_error; break;
        default: hit = true; break;
        }
        if (hit)
            out.push_back(s.condition == kWordEnd ? w.to : w.from);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Frames whose first words, sent one after the other, end in the pattern's bits.
std::vector<std::int64_t> spi_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    std::vector<std::int64_t> out;
    if (s.word_bits <= 0 || s.pattern_bits <= 0)
        return out;
    const int words = (s.pattern_bits + s.word_bits - 1) / s.word_bits;
    for_each_frame(stream, [&](std::int64_t from, const std::vector<const SimBusField*>& fields) {
        std::vector<std::uint32_t> sent;
        for (const SimBusField* fd : fields)
            if (fd->code == bus_field::kSpiWord && static_cast<int>(sent.size()) < words)
                sent.push_back(fd->value);
        if (static_cast<int>(sent.size()) < words)
            return;
        for (int i = 0; i < s.pattern_bits; ++i) {
            const auto byte = static_cast<std::size_t>(i / 8);
            if ((s.data_mask[byte] >> (i % 8)) & 1)
                continue;
            const std::uint32_t word = sent[static_cast<std::size_t>(words - 1 - i / s.word_bits)];
            const bool bus_bit = (word >> (i % s.word_bits)) & 1u;
            if (bus_bit != (((s.data[byte] >> (i % 8)) & 1) != 0))
                return;
        }
        out.push_back(from);
    });
    return out;
}

} // namespace

std::vector<std::int64_t> bus_trigger_events(const SimBusTriggerSettings& s, const SimBusStream& stream) {
    if ((s.type_code == bus_type::kI2s || s.type_code == bus_type::kTdm) &&
        (stream.protocol == "i2s" || stream.protocol == "tdm"))
        return audio_events(s, stream);
    if (s.type_code == bus_type::kUart && stream.protocol == "uart" && s.condition == uart_mode::kData)
        return uart_events(s, stream);
    if (s.type_code == bus_type::kI2c && stream.protocol == "i2c" && s.condition >= i2c_mode::kAddress &&
        s.condition <= i2c_mode::kAddressData)
        return i2c_events(s, stream);
    if (s.type_code == bus_type::kSpi && stream.protocol == "spi" && s.condition == spi_mode::kData)
        return spi_events(s, stream);
    if (s.type_code == bus_type::kFlexRay && stream.protocol == "flexray" &&
        (s.condition == flexray_mode::kId || s.condition == flexray_mode::kCycle ||
         s.condition == flexray_mode::kData || s.condition == flexray_mode::kIdData))
        return flexray_events(s, stream);
    if (s.type_code == bus_type::kOneWire && stream.protocol == "onewire" &&
        s.condition >= onewire_mode::kRomCommand && s.condition <= onewire_mode::kData)
        return onewire_events(s, stream);
    if (s.type_code == bus_type::kI3c && stream.protocol == "i3c" && s.condition >= i3c_mode::kBroadcast &&
        s.condition <= i3c_mode::kAddressData)
        return i3c_events(s, stream);
    if (s.type_code == bus_type::kMil1553 && stream.protocol == "mil1553" &&
        ((s.condition >= mil1553_mode::kCommand && s.condition <= mil1553_mode::kData) ||
         (s.condition == mil1553_mode::kError && s.error_kind == mil1553_mode::kParityError)))
        return mil1553_events(s, stream);
    if (s.type_code == bus_type::kManchester && stream.protocol == "manchester" &&
        s.condition >= manchester_mode::kHeader && s.condition <= manchester_mode::kEnd)
        return manchester_events(s, stream);
    if (s.type_code == bus_type::kSentFast && stream.protocol == "sent" &&
        s.condition >= sent_mode::kStatus && s.condition <= sent_mode::kPulseError)
        return sent_events(s, stream);
    if (s.type_code == bus_type::kSentSlow && stream.protocol == "sent")
        return sent_slow_events(s, stream);
    if (s.type_code == bus_type::kArinc429 && stream.protocol == "arinc429" &&
        s.condition >= arinc_mode::kWordStart && s.condition <= arinc_mode::kAnyError)
        return arinc429_events(s, stream);
    if (s.type_code == bus_type::kLin && stream.protocol == "lin" && s.condition >= lin_mode::kId &&
        s.condition <= lin_mode::kIdData)
        return lin_events(s, stream);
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
