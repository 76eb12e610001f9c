// Type parameters of the CAN, CAN FD, CAN XL, LIN, FlexRay and Manchester triggers, written
// from trigger set 0 on the acquisition thread by set_trigger_parameter for its own type.
// Every run rewrites all of the type's registers from the cells.
//
// Register layouts (all 16 bits; a wider count is split low half first):
//   2614        10..14 line source (row 0), every other bit 0
//   2604/2606   bit time in 6.25 ps (160e9 / rate); Manchester: the half-bit time
//   CAN         2722 mode code; 2710: 6 signal type, 7..8 frame code, 9..12 bytes compared;
//               2712 identifier word (13..14 direction), 2714 mask word (13 extended);
//               2716/2718 identifier and mask bits 0..15; 2622../2654.. data and mask
//   CAN FD      2742: 12..13 identifier format, 15 signal type; 2740/2952 and 2744/2954
//               arbitration and data bit times; 2956/2958 bit-rate-switch and CRC delimiter
//               lengths in 6.4 ns, 2950 their bits 16..23; 2724 mode; 2746 identifier
//               (13..14 frame code), 2748 mask, 2750/2752 low bits; 2754: 0..6 bytes,
//               7..12 byte offset, 13 offset off
//   CAN XL      as CAN FD with fixed-point bit times (2604/2606 the XL data rate), 2960 the
//               high bits of the switch lengths, 2710 signal type, 2712 byte offset,
//               2798 SDU type, 2866/2870 VCID, 2874..2880 acceptance field
//   LIN         2796: 6..9 frame length, 10..12 condition, 13..14 error kind, 15 polarity;
//               2798 identifier and mask; 2818: 6 parity, 7..10 bytes compared,
//               11 length control, 12..13 version; 2764../2780.. data and mask
//   FlexRay     2822 byte offset; 2824/2826 identifier, channel, condition, byte count;
//               2828..2836 header fields; 2756../2772.. data and mask, top-aligned
//   Manchester  2854..2864 field lengths and condition; 2866.. patterns and masks
// Identifier cells are little-endian numbers; a 29-bit identifier keeps its 11-bit base in
// bits 18..28. Mask bits of 1 are don't care.
#include "core/trigger/TriggerSystem.h"

#include "core/trigger/TriggerControl.h"
#include "core/hardware/hw_interface.h"
#include "usr_lib/value_utils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::uint64_t BIT_TIME_SCALE = 160000000000ull; // 6.25 ps units per second
constexpr double CLOCKS_PER_SECOND = 156250000.0;         // 6.4 ns clock periods per second
constexpr int SOURCE_BITS = 0x1F;
constexpr int PATTERN_FIELD_BITS = 128;
constexpr int LIN_FIELD_BITS = 64;
constexpr int ID_EX_BITS = 16;

// Registers that the hardware interface has no named operation for.
namespace reg {
constexpr std::uint16_t can_fd_rate_h = 2952;
constexpr std::uint16_t can_fd_config = 2742;
constexpr std::uint16_t can_fd_data_rate_l = 2744;
constexpr std::uint16_t can_fd_data_rate_h = 2954;
constexpr std::uint16_t can_fd_brs_del_high = 2950;
constexpr std::uint16_t can_brs = 2956;
constexpr std::uint16_t can_del = 2958;
constexpr std::uint16_t can_xl_brs_del_high = 2960;
constexpr std::uint16_t can_config = 2710;
constexpr std::uint16_t can_byte_offset = 2712;
constexpr std::uint16_t can_fd_rate_l = 2740;
constexpr std::uint16_t can_fd_mode = 2724;
constexpr std::uint16_t can_fd_id = 2746;
constexpr std::uint16_t can_fd_id_mask = 2748;
constexpr std::uint16_t can_fd_id_ex = 2750;
constexpr std::uint16_t can_fd_id_ex_mask = 2752;
constexpr std::uint16_t can_fd_bytes = 2754;
constexpr std::uint16_t pattern_data = 2622;
constexpr std::uint16_t pattern_mask = 2654;
constexpr std::uint16_t can_xl_sdt = 2798;
constexpr std::uint16_t can_xl_vcid = 2866;
constexpr std::uint16_t can_xl_vcid_mask = 2870;
constexpr std::uint16_t can_xl_af = 2874;
constexpr std::uint16_t can_xl_af_mask = 2878;
constexpr std::uint16_t lin_config = 2796;
constexpr std::uint16_t lin_id = 2798;
constexpr std::uint16_t lin_frame = 2818;
constexpr std::uint16_t flexray_offset = 2822;
} // namespace reg

// The CAN condition table folded into its two codes.
int can_mode_code(int condition) { return condition == 0 ? 0 : condition <= 4 ? 1 : condition - 3; }
int can_frame_code(int condition) { return condition >= 2 && condition <= 4 ? condition - 1 : 0; }

std::uint32_t le32(const std::array<unsigned char, 4>& b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
template <std::size_t N>
std::uint32_t le16(const std::array<unsigned char, N>& b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8;
}

// The 11-bit base identifier with the top of the extension above it.
int extended_id_word(std::uint32_t v) { return static_cast<int>((v >> 18 & 0x7FF) | (v >> 16 & 3) << 11); }

// Bit-rate-switch and CRC-delimiter lengths, in 6.4 ns clocks.
struct SwitchBits {
    std::uint32_t brs;
    std::uint32_t del;
};

// CAN FD: each length runs at one rate up to the sample point and at the other after it.
SwitchBits can_fd_switch_bits(std::uint32_t arbitration, std::uint32_t data, int sample) {
    const double s = static_cast<double>(static_cast<float>(sample) / 100.0f);
    const double ta = 1.0 / arbitration;
    const double td = 1.0 / data;
    const auto brs = static_cast<std::int32_t>(CLOCKS_PER_SECOND * std::fma(ta, s, td * (1.0 - s)));
    const auto del = static_cast<std::int32_t>(CLOCKS_PER_SECOND * std::fma(td, s, ta * (1.0 - s)));
    return {static_cast<std::uint32_t>(brs), static_cast<std::uint32_t>(del)};
}

// CAN XL forms the same lengths from single-precision sample fractions.
SwitchBits can_xl_switch_bits(std::uint32_t arbitration, std::uint32_t data, int sample) {
    const float s = static_cast<float>(sample) / 100.0f;
    const double s1 = static_cast<double>(s) * CLOCKS_PER_SECOND;
    const double s0 = static_cast<double>(1.0f - s) * CLOCKS_PER_SECOND;
    return {static_cast<std::uint32_t>(s0 / data + s1 / arbitration),
            static_cast<std::uint32_t>(s0 / arbitration + s1 / data)};
}

std::uint32_t can_xl_bit_time(std::uint32_t rate) {
    return static_cast<std::uint32_t>(to_fixed_q10(CLOCKS_PER_SECOND / rate));
}

// Every bit at and above `bits` set: the part of a 32-bit field a pattern does not cover.
std::uint32_t bits_above(int bits) { return bits >= 32 ? 0u : ~((1u << bits) - 1u); }

} // namespace

std::uint32_t TriggerSystem::bit_time_count(std::uint32_t rate) {
    return rate ? static_cast<std::uint32_t>(BIT_TIME_SCALE / rate) : 0;
}

void TriggerSystem::write_bus_source() { hw_->set_rs232_config((row_source(0) & SOURCE_BITS) << 10); }

void TriggerSystem::write_reg(std::uint16_t addr, std::uint32_t value) {
    hw_->write_register(addr, static_cast<std::uint16_t>(value & 0xFFFF));
}

// ---------------------------------------------------------------- CAN and CAN FD

void TriggerSystem::trigger_can_hw_sync() {
    write_bus_source();
    write_bit_period(bit_time_count(control_->get_can_bit_rate_value()));

    const int condition = control_->get_can_condition();
    hw_->set_can_mode(can_mode_code(condition));
    const int byte_len = control_->get_can_byte_len();
    hw_->set_can_config((control_->get_can_type() & 1) << 6 | can_frame_code(condition) << 7 |
                        ((byte_len + 1) & 0xF) << 9);

    const auto id = control_->get_can_id();
    const auto mask = control_->get_can_id_mask();
    const std::uint32_t v = le32(id);
    const std::uint32_t m = le32(mask);
    const bool extended = control_->get_can_id_type() != 0;
    const int id_word = extended ? extended_id_word(v) : static_cast<int>((v & 0x7FF) | (v >> 27 & 1) << 11);
    const int mask_word = extended ? extended_id_word(m) : static_cast<int>((m & 0x7FF) | (m >> 27 & 1) << 11);
    hw_->set_can_id(id_word | (control_->get_can_direction() & 3) << 13);
    hw_->set_can_id_mask(mask_word | (extended ? 1 : 0) << 13);
    hw_->set_can_id_ex_pattern(id.data(), mask.data(), ID_EX_BITS, ID_EX_BITS);

    const auto data = control_->get_can_data();
    const auto data_mask = control_->get_can_data_mask();
    hw_->set_can_data_pattern(data.data(), data_mask.data(), 8 * (byte_len + 1), PATTERN_FIELD_BITS);
}

void TriggerSystem::trigger_can_fd_hw_sync() {
    write_bus_source();
    const int id_type = control_->get_can_fd_id_type();
    write_reg(reg::can_fd_config, (id_type & 3) << 12 | (control_->get_can_fd_type() & 1) << 15);

    const std::uint32_t arbitration = control_->get_can_fd_bit_rate_value();
    const std::uint32_t data_rate = control_->get_can_fd_fd_bit_rate_value();
    const std::uint32_t a = bit_time_count(arbitration);
    hw_->set_can_fd_rate(static_cast<int>(a & 0xFFFF));
    hw_->set_can_fd_rate_high(static_cast<int>(a >> 16));
    const std::uint32_t d = bit_time_count(data_rate);
    write_reg(reg::can_fd_data_rate_l, d);
    write_reg(reg::can_fd_data_rate_h, d >> 16);

    const SwitchBits sw = can_fd_switch_bits(arbitration, data_rate, control_->get_can_fd_sample());
    write_reg(reg::can_brs, sw.brs);
    write_reg(reg::can_del, sw.del);
    write_reg(reg::can_fd_brs_del_high, (sw.brs >> 16 & 0xFF) | (sw.del >> 16 & 0xFF) << 8);

    const int condition = control_->get_can_fd_condition();
    hw_->set_can_fd_mode(can_mode_code(condition));

    const auto id = control_->get_can_fd_id();
    const auto mask = control_->get_can_fd_id_mask();
    const std::uint32_t v = le32(id);
    const std::uint32_t m = le32(mask);
    const bool extended = (id_type & 1) != 0;
    const int id_word = extended ? extended_id_word(v) : static_cast<int>((v & 0x7FF) | (v >> 27 & 1) << 11);
    const int mask_word = extended ? extended_id_word(m) : static_cast<int>((m & 0x7FF) | (m >> 27 & 3) << 11);
    hw_->set_can_fd_id(id_word | can_frame_code(condition) << 13);
    hw_->set_can_fd_id_mask(mask_word);
    hw_->set_can_fd_id_exp_pattern(id.data(), mask.data(), ID_EX_BITS, ID_EX_BITS);

    const int byte_len = control_->get_can_fd_byte_len();
    const int offset_off = control_->get_can_fd_offset() == 0 ? 1 : 0;
    hw_->set_can_fd_bytes((byte_len & 0x7F) | (control_->get_can_fd_byte_offset() & 0x3F) << 7 | offset_off << 13);

    const auto data = control_->get_can_fd_data();
    const auto data_mask = control_->get_can_fd_data_mask();
    hw_->set_can_fd_data_pattern(data.data(), data_mask.data(), 8 * byte_len, PATTERN_FIELD_BITS);
}

// ---------------------------------------------------------------- CAN XL

void TriggerSystem::trigger_can_xl_hw_sync() {
    write_bus_source();
    const std::uint32_t arbitration = control_->get_can_xl_std_bit_rate();
    const std::uint32_t fd_rate = control_->get_can_xl_fd_bit_rate();
    std::uint32_t v = can_xl_bit_time(arbitration);
    write_reg(reg::can_fd_rate_l, v);
    write_reg(reg::can_fd_rate_h, v >> 16);
    v = can_xl_bit_time(fd_rate);
    write_reg(reg::can_fd_data_rate_l, v);
    write_reg(reg::can_fd_data_rate_h, v >> 16);

    const SwitchBits sw = can_xl_switch_bits(arbitration, fd_rate, control_->get_can_xl_sample_pos());
    write_reg(reg::can_brs, sw.brs);
    write_reg(reg::can_del, sw.del);
    write_reg(reg::can_xl_brs_del_high, (sw.brs >> 16 & 0xFF) | (sw.del >> 16 & 0xFF) << 8);

    write_bit_period(can_xl_bit_time(control_->get_can_xl_bit_rate()));
    write_reg(reg::can_config, control_->get_can_xl_signal_type() ? 0x40 : 0);
    write_reg(reg::can_fd_mode, control_->get_can_xl_trigger_methods() & 0xF);
    write_reg(reg::can_fd_config, (control_->get_can_xl_frame_type() & 7) << 12);

    const int format = control_->get_can_xl_frame_format();
    const bool extended = format != 0;
    const std::uint32_t id = le32(control_->get_can_xl_id());
    const std::uint32_t mask = le32(control_->get_can_xl_id_mask());
    write_reg(reg::can_fd_id, extended ? extended_id_word(id) | (format & 3) << 13 : id & 0x7FF);

    const bool offset_on = control_->get_can_xl_offset() != 0;
    write_reg(reg::can_fd_bytes, (control_->get_can_xl_bytes_num() & 0x7F) | (offset_on ? 1 : 0) << 13);
    write_reg(reg::can_fd_id_mask, extended ? extended_id_word(mask) : mask & 0x7FF);
    write_reg(reg::can_fd_id_ex, extended ? id : 0);
    write_reg(reg::can_fd_id_ex_mask, extended ? mask : 0);

    const auto data = control_->get_can_xl_data();
    const auto data_mask = control_->get_can_xl_data_mask();
    hw_->set_trigger_data_mask_config(reg::pattern_data, reg::pattern_mask, data.data(), data_mask.data(),
                                      PATTERN_FIELD_BITS, PATTERN_FIELD_BITS, false, false, 0);

    write_reg(reg::can_xl_sdt, control_->get_can_xl_sdt()[0] | control_->get_can_xl_sdt_mask()[0] << 8);
    write_reg(reg::can_xl_vcid, control_->get_can_xl_vcid()[0]);
    write_reg(reg::can_xl_vcid_mask, control_->get_can_xl_vcid_mask()[0]);

    const auto af = control_->get_can_xl_af();
    const auto af_mask = control_->get_can_xl_af_mask();
    hw_->set_trigger_data_mask_config(reg::can_xl_af, reg::can_xl_af_mask, af.data(), af_mask.data(), 32, 32, false,
                                      false, 0);

    write_reg(reg::can_byte_offset, offset_on ? control_->get_can_xl_byte_offset() & 0x7FF : 0);
}

// ---------------------------------------------------------------- LIN

void TriggerSystem::trigger_lin_hw_sync() {
    write_bus_source();
    write_bit_period(bit_time_count(control_->get_lin_bit_rate_value()));
    write_reg(reg::lin_config, (control_->get_lin_data_len() & 0xF) << 6 | (control_->get_lin_condition() & 7) << 10 |
                                   (control_->get_lin_error_type() & 3) << 13 |
                                   (control_->get_lin_polarity() & 1) << 15);
    write_reg(reg::lin_id, control_->get_lin_id() | control_->get_lin_id_mask() << 8);
    const int byte_len = control_->get_lin_byte_len();
    write_reg(reg::lin_frame, (control_->get_lin_id_parity() & 1) << 6 | ((byte_len + 1) & 0xF) << 7 |
                                  (control_->get_lin_data_len_switch() & 1) << 11 |
                                  (control_->get_lin_version() & 3) << 12);
    // Nine compared bytes (the cell allows 8) do not fit the 64-bit field: the ninth is not
    // represented, and the cells hold only eight to read.
    const auto data = control_->get_lin_data();
    const auto mask = control_->get_lin_data_mask();
    hw_->set_lin_data_pattern(data.data(), mask.data(), std::min(8 * (byte_len + 1), LIN_FIELD_BITS));
}

// ---------------------------------------------------------------- FlexRay

void TriggerSystem::trigger_flexray_hw_sync() {
    write_bus_source();
    write_bit_period(bit_time_count(control_->get_flexray_bit_rate_value()));

    const int offset_off = control_->get_flexray_offset() == 0 ? 1 : 0;
    write_reg(reg::flexray_offset, (control_->get_flexray_byte_offset() & 0xFF) << 6 | offset_off << 14);

    const std::uint32_t id = le16(control_->get_flexray_id()) & 0x7FF;
    const std::uint32_t id_mask = le16(control_->get_flexray_id_mask()) & 0x7FF;
    const std::uint32_t crc = le16(control_->get_flexray_head_crc()) & 0x7FF;
    const std::uint32_t crc_mask = le16(control_->get_flexray_head_crc_mask()) & 0x7FF;
    const int condition = control_->get_flexray_condition();
    const int byte_len = control_->get_flexray_byte_len();
    hw_->set_flexray_id(static_cast<int>(id) | (control_->get_flexray_ch_type() & 1) << 11 | (condition & 0xF) << 12);
    hw_->set_flexray_id_mask(static_cast<int>(id_mask) | (byte_len & 0x1F) << 11);
    hw_->set_flexray_head((control_->get_flexray_indicator_bit() & 0x1F) | static_cast<int>(crc) << 5);
    // The FPGA has no field for indicator-mask bit 4 or cycle-mask bit 5: those bits are
    // always compared.
    hw_->set_flexray_head_2(control_->get_flexray_indicator_bit_mask() & 0xF);
    hw_->set_flexray_head_3((control_->get_flexray_static_load_len_mask() & 0x7F) |
                            static_cast<int>(crc_mask & 0x1FF) << 7);
    hw_->set_flexray_head_mask(static_cast<int>(crc_mask >> 9 & 3) | (control_->get_flexray_cycle_num_mask() & 0x1F) << 2 |
                               (control_->get_flexray_static_load_len() & 0x7F) << 8);

    const int error_kind = control_->get_flexray_error_type();
    const int segment = condition == 8 ? (error_kind == 3 ? 1 : 0) : control_->get_flexray_frame_type() & 3;
    hw_->set_flexray_head_mask_2((control_->get_flexray_indicator_list() & 7) |
                                 (control_->get_flexray_cycle_num() & 0x3F) << 3 | (error_kind & 7) << 9 |
                                 (control_->get_flexray_polarity() & 1) << 12 | segment << 13);

    const auto data = control_->get_flexray_data();
    const auto mask = control_->get_flexray_data_mask();
    hw_->set_flexray_data_pattern(data.data(), mask.data(), 8 * byte_len, PATTERN_FIELD_BITS, false, false, 0);
}

// ---------------------------------------------------------------- Manchester

void TriggerSystem::trigger_manchester_hw_sync() {
    write_bus_source();
    const std::uint32_t rate = control_->get_trg_man_baud_rate();
    write_bit_period(rate ? static_cast<std::uint32_t>(BIT_TIME_SCALE / (2ull * rate)) : 0);

    const int start = control_->get_man_start_bit();
    const int title = control_->get_man_title_field();
    const int ender = control_->get_man_ender_field();
    hw_->set_manchester_config((control_->get_man_mode() & 1) | (control_->get_man_idle_bit() & 1) << 1 |
                               (start & 0x3FF) << 2 | (control_->get_man_bit_order() & 1) << 12);
    hw_->set_manchester_start_sync(((2 * start - 1) & 0x3F) | (control_->get_man_sync_field() & 0x1F) << 7);
    hw_->set_manchester_title_mid_1((control_->get_man_mid_field_one() & 0x1F) << 1 | (title & 0x1F) << 7);
    hw_->set_manchester_data_len_mid_2((control_->get_man_mid_field_two() & 0x1F) << 1 |
                                       (control_->get_man_data_len() & 0xFF) << 6);
    hw_->set_manchester_byte_len_mid_3((control_->get_man_byte_len() & 0x7F) << 1 |
                                       (control_->get_man_mid_field_three() & 0x1F) << 9);
    hw_->set_manchester_ender_space((ender & 0x1F) << 1 | (control_->get_man_frame_space() & 0x1F) << 7 |
                                    (control_->get_man_condition() & 0xF) << 12);

    hw_->set_manchester_data(control_->get_man_data());
    hw_->set_manchester_head(control_->get_man_header());
    hw_->set_manchester_end(control_->get_man_ender());
    hw_->set_manchester_head_mask(control_->get_man_header_mask() | bits_above(title));
    hw_->set_manchester_data_mask(control_->get_man_data_mask() | bits_above(control_->get_man_bit()));
    hw_->set_manchester_end_mask(control_->get_man_ender_mask() | bits_above(ender));
}
