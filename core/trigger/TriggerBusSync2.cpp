// Type parameters of the ARINC 429, 1-Wire, I3C, I2S, MIL-STD-1553B and SENT triggers,
// written from trigger set 0 on the acquisition thread by set_trigger_parameter for its own
// type. Every run rewrites all of the type's registers from the cells.
//
// Register layouts (16 bits each; fields not named are 0):
//   ARINC 429  2614 source; 2604/2606 half-bit time; 2934: 0..7 condition, 8..9 SDI,
//              10..11 SDI mask, 12..13 SSM, 14..15 SSM mask; 2936 label and mask;
//              2938/2940 data and mask bits 0..15, 2942 their bits 16..18
//   1-Wire     2614: 4..6 ROM command, 7..9 condition, 10..14 source, 15 overdrive;
//              2604/2606 a 1 us time unit; 2766/2782 device command; 2756../2772.. ROM
//              identifier; 2764/2780 data; 2770 custom bytes, 2768 gap
//   I3C        544 type code; 2704: 0..4 SCL, 6..7 bus mode, 8..12 SDA; 2614: 0..4
//              condition, 5 direction; 2770/2786 command code; 2768/2784 address;
//              2766 byte count; 2756/2758 and 2772/2774 data (HDR: data and command word)
//   I2S        2838/2840 format, length, senses, condition, TDM slots and bit delay;
//              2616/2618/2620 lines and senses (shared with SPI); 2916 channel;
//              2768../2784.. the pattern, aligned to the top of 32 bits
//   1553       2614 source; 2842/2844 condition, polarity, time and error kinds;
//              2846/2848 command fields; 2850/2852 status compare and mask bits;
//              2918/2920 response times in 6.4 ns; 2604/2606 half a bit (500 ns);
//              2756../2772.. the data word at the top of 128 bits
//   SENT       2614 source; 2604/2606 clock tick; 2890..2900 fast channel; 2902..2914
//              slow channel
// Mask bits of 1 are don't care.
#include "core/trigger/TriggerSystem.h"

#include "core/trigger/TriggerControl.h"
#include "core/hardware/hw_interface.h"
#include "usr_lib/value_utils.h"

#include <array>
#include <cstdint>

namespace {

constexpr int SOURCE_BITS = 0x1F;
constexpr int I3C_FPGA_TYPE = 29;
constexpr int I3C_FIRST_HDR_CONDITION = 12;
constexpr double ONE_WIRE_TIME_UNIT_CLOCKS = 156.25; // 1 us in 6.4 ns clocks
constexpr std::uint32_t MIL1553_HALF_BIT = 80000;    // 500 ns in 6.25 ps
constexpr std::uint32_t SENT_TICK_SCALE = 160;       // 6.25 ps units per ns
constexpr int I2S_FIELD_BITS = 32;
constexpr int MIL1553_WORD_BITS = 16;
constexpr int MIL1553_FIELD_BITS = 128;
constexpr int ONE_WIRE_ID_BITS = 64;
constexpr int SENT_NIBBLES = 6;

namespace reg {
constexpr std::uint16_t type_select = 544;
constexpr std::uint16_t i2c_lines = 2704;
constexpr std::uint16_t bus_data_0 = 2756, bus_data_1 = 2758, bus_data_4 = 2764, bus_data_5 = 2766;
constexpr std::uint16_t bus_data_6 = 2768, bus_data_7 = 2770;
constexpr std::uint16_t bus_mask_0 = 2772, bus_mask_1 = 2774, bus_mask_4 = 2780, bus_mask_5 = 2782;
constexpr std::uint16_t bus_mask_6 = 2784, bus_mask_7 = 2786;
constexpr std::uint16_t mil_time_max = 2842, mil_time_min = 2844, mil_address = 2846, mil_sub_addr = 2848;
constexpr std::uint16_t mil_status = 2850, mil_status_mask = 2852;
constexpr std::uint16_t sent_pause = 2890, sent_state_data = 2892, sent_state_mask = 2894, sent_data = 2896;
constexpr std::uint16_t sent_data_mask = 2898, sent_data_disp = 2900, sent_slow_trig_mode = 2902;
constexpr std::uint16_t sent_slow_id = 2904, sent_slow_lid = 2906, sent_slow_ldata = 2908;
constexpr std::uint16_t sent_slow_id_mask = 2910, sent_slow_lid_mask = 2912, sent_slow_ldata_mask = 2914;
constexpr std::uint16_t i2s_data_kind = 2916, mil_max_response = 2918, mil_min_response = 2920;
constexpr std::uint16_t arinc_config = 2934, arinc_label = 2936, arinc_data = 2938, arinc_mask = 2940;
constexpr std::uint16_t arinc_data_high = 2942;
} // namespace reg

// Three-valued bit cells of the 1553 status word: 0 don't care, 1 the bit is 0, 2 it is 1.
int compare_bit(int c) { return c % 2 == 0 ? 1 : 0; }
int ignore_bit(int c) { return c == 0 ? 1 : 0; }

// A time in ns as a count of 6.4 ns clocks, saturating in 32 bits (negative gives 0).
std::uint32_t ns_to_clocks(double ns) {
    const double counts = ns * 156250000.0 / 1e9;
    if (!(counts > 0.0))
        return 0;
    return counts >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(counts);
}

// A SENT tolerance in ticks of a pulse of `ticks`: the quotient in single precision, rounded.
int sent_tolerance(int ticks, int percent) {
    return static_cast<int>(static_cast<double>(static_cast<float>(ticks * percent) / 100.0f) + 0.5);
}

template <std::size_t N>
std::uint32_t le_value(const std::array<unsigned char, N>& b, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < bytes && k < N; ++k)
        v |= static_cast<std::uint32_t>(b[k]) << (8 * k);
    return v;
}

} // namespace

// ---------------------------------------------------------------- ARINC 429

void TriggerSystem::trigger_arinc429_hw_sync() {
    write_bus_source();
    write_bit_period(bit_time_count(control_->get_arinc429_frequency()));
    write_reg(reg::arinc_config, (control_->get_arinc429_type() & 0xFF) | (control_->get_arinc429_sdi() & 3) << 8 |
                                     (control_->get_arinc429_sdi_mask() & 3) << 10 |
                                     (control_->get_arinc429_ssm() & 3) << 12 |
                                     (control_->get_arinc429_ssm_mask() & 3) << 14);
    write_reg(reg::arinc_label, (control_->get_arinc429_label() & 0xFF) | (control_->get_arinc429_label_mask() & 0xFF) << 8);
    const std::uint32_t data = control_->get_arinc429_data();
    const std::uint32_t mask = control_->get_arinc429_data_mask();
    write_reg(reg::arinc_data, data);
    write_reg(reg::arinc_mask, mask);
    // The data field is 19 bits: bit 19 of the cells reaches no register.
    write_reg(reg::arinc_data_high, (data >> 16 & 7) | (mask >> 16 & 7) << 3);
}

// ---------------------------------------------------------------- 1-Wire and I3C

void TriggerSystem::trigger_1_wire_hw_sync() {
    hw_->set_rs232_config((control_->get_wire_1_trigger_cmd() & 7) << 4 |
                          (control_->get_wire_1_trigger_methods() & 7) << 7 | (row_source(0) & SOURCE_BITS) << 10 |
                          (control_->get_wire_1_speed_mode() & 1) << 15);
    write_bit_period(static_cast<std::uint32_t>(to_fixed_q10(ONE_WIRE_TIME_UNIT_CLOCKS)));
    write_reg(reg::bus_data_5, control_->get_wire_1_dev_cmd());
    write_reg(reg::bus_mask_5, control_->get_wire_1_dev_cmd_mask());
    const auto id = control_->get_wire_1_id();
    const auto id_mask = control_->get_wire_1_id_mask();
    hw_->set_one_wire_data_pattern(id.data(), id_mask.data(), ONE_WIRE_ID_BITS, ONE_WIRE_ID_BITS, false, false, 0);
    write_reg(reg::bus_data_4, control_->get_wire_1_data());
    write_reg(reg::bus_mask_4, control_->get_wire_1_data_mask());
    write_reg(reg::bus_data_7, control_->get_wire_1_cmd_1() << 8 | control_->get_wire_1_cmd_2());
    write_reg(reg::bus_data_6, control_->get_wire_1_gap());
}

void TriggerSystem::trigger_i3c_hw_sync() {
    write_reg(reg::type_select, I3C_FPGA_TYPE);
    write_reg(reg::i2c_lines, (row_source(0) & SOURCE_BITS) | (control_->get_i3c_modes() & 3) << 6 |
                                  (row_source(1) & SOURCE_BITS) << 8);
    const int condition = control_->get_i3c_trigger_method();
    write_reg(2614, (condition & 0x1F) | (control_->get_i3c_operation_direction() & 1) << 5);
    write_reg(reg::bus_data_7, control_->get_i3c_general_cmd_codes()[0]);
    write_reg(reg::bus_mask_7, control_->get_i3c_general_cmd_codes_mask()[0]);
    write_reg(reg::bus_data_6, control_->get_i3c_address()[0] & 0x7F);
    write_reg(reg::bus_mask_6, control_->get_i3c_address_mask()[0] & 0x7F);
    write_reg(reg::bus_data_5, control_->get_i3c_bytes_num() & 7);

    const auto data = control_->get_i3c_sdr_data();
    const auto mask = control_->get_i3c_sdr_data_mask();
    if (condition >= I3C_FIRST_HDR_CONDITION) {
        write_reg(reg::bus_data_0, le_value(data, 2));
        write_reg(reg::bus_data_1, control_->get_i3c_hdr_cmd_word()[0] & 0x7F);
        write_reg(reg::bus_mask_0, le_value(mask, 2));
        write_reg(reg::bus_mask_1, control_->get_i3c_hdr_cmd_word_mask()[0] & 0x7F);
    } else {
        const std::uint32_t d = le_value(data, 4);
        const std::uint32_t m = le_value(mask, 4);
        write_reg(reg::bus_data_0, d);
        write_reg(reg::bus_data_1, d >> 16);
        write_reg(reg::bus_mask_0, m);
        write_reg(reg::bus_mask_1, m >> 16);
    }
}

// ---------------------------------------------------------------- I2S

void TriggerSystem::trigger_i2s_hw_sync() {
    const bool tdm = control_->get_i2s_format() == 3;
    const int length = tdm ? control_->get_i2s_data_bit_per_ch() : control_->get_i2s_bit_len();
    const int delay = control_->get_i2s_bit_delay();
    const int mode = tdm ? control_->get_i2s_tdm_type() : control_->get_i2s_type();
    hw_->set_i2s_type((control_->get_i2s_format() & 3) | (length & 0x3F) << 2 | (control_->get_i2s_edge() & 1) << 8 |
                      (control_->get_i2s_ws_polarity() & 1) << 9 | (control_->get_i2s_data_polarity() & 1) << 10 |
                      (control_->get_i2s_bit_order() & 1) << 11 | (mode & 3) << 12 | (delay >> 3 & 3) << 14);
    hw_->set_i2s_clock((control_->get_i2s_clk_bit_per_ch() & 0x3F) | (control_->get_i2s_ch_num_per_frame() & 0x7F) << 6 |
                       (delay & 7) << 13);

    hw_->set_spi_clk_cs((row_source(tdm ? 3 : 2) & SOURCE_BITS) | (row_source(0) & SOURCE_BITS) << 8);
    hw_->set_spi_miso_mosi(row_source(1) & SOURCE_BITS);
    const int frame_sense = tdm ? control_->get_i2s_sync_polarity() : control_->get_i2s_ws_polarity();
    hw_->set_spi_polarity((control_->get_i2s_data_polarity() & 1) | (control_->get_polarity(0, 2) & 1) << 1 |
                          (frame_sense & 1) << 2 | (control_->get_i2s_edge() & 1) << 3 |
                          (control_->get_spi_condition() & 1) << 8);
    write_reg(reg::i2s_data_kind, (control_->get_i2s_ch() & 0x7F) | (control_->get_i2s_data_kind() & 3) << 7);

    // The user's don't-care bits are written with the pattern: without them a pattern with
    // "X" digits would compare those digits as zeros and never match.
    const auto data = control_->get_i2s_data();
    const auto mask = control_->get_i2s_data_mask();
    hw_->set_i2s_data_pattern(data.data(), mask.data(), length, I2S_FIELD_BITS, false, false, 0);
}

// ---------------------------------------------------------------- MIL-STD-1553B

void TriggerSystem::trigger_mil1553b_hw_sync() {
    write_bus_source();
    write_reg(reg::mil_time_max, (control_->get_mil1553_polarity() & 1) << 10 | (control_->get_mil1553_type() & 0xF) << 11);
    write_reg(reg::mil_time_min,
              (control_->get_mil1553_condition2() & 3) << 10 | (control_->get_mil1553_error_type() & 3) << 12);
    write_reg(reg::mil_address, (control_->get_mil1553_rt_addr() & 0x1F) | (control_->get_mil1553_rt_addr_mask() & 0x1F) << 5 |
                                    (control_->get_mil1553_bit_addr() & 0x1F) << 10);
    write_reg(reg::mil_sub_addr, (control_->get_mil1553_bit_addr_mask() & 0x1F) |
                                     (control_->get_mil1553_bit_cnt() & 0x1F) << 5 |
                                     (control_->get_mil1553_bit_cnt_mask() & 0x1F) << 10);

    // Status-word bits at their places in the word (bits 0..4 and 8..10).
    const int status[8] = {control_->get_mil1553_termial_flag(), control_->get_mil1553_dbca(),
                           control_->get_mil1553_sub_system_flag(), control_->get_mil1553_busy(),
                           control_->get_mil1553_bcr(), control_->get_mil1553_service_req(),
                           control_->get_mil1553_instr(), control_->get_mil1553_msg_error()};
    static constexpr int kStatusBit[8] = {0, 1, 2, 3, 4, 8, 9, 10};
    int compare = 0;
    int ignore = 0xE0; // the reserved status bits 5..7
    for (int k = 0; k < 8; ++k) {
        compare |= compare_bit(status[k]) << kStatusBit[k];
        ignore |= ignore_bit(status[k]) << kStatusBit[k];
    }
    const int tr = control_->get_mil1553_tr_bit();
    const int parity = control_->get_mil1553_parity();
    compare |= compare_bit(tr) << 11 | ignore_bit(tr) << 12 | compare_bit(parity) << 13 | ignore_bit(parity) << 14;
    write_reg(reg::mil_status, compare);
    write_reg(reg::mil_status_mask,
              ignore | (control_->get_mil1553_block_ctrl() & 1) << 11 | (control_->get_mil1553_cmd_format() & 1) << 12);

    // The registers keep the low 16 bits of the counts; the command qualifier and the time
    // limits have no register field.
    write_reg(reg::mil_max_response, ns_to_clocks(control_->get_mil1553_max_response_time()));
    write_reg(reg::mil_min_response, ns_to_clocks(control_->get_mil1553_min_response_time()));
    write_bit_period(MIL1553_HALF_BIT);

    const auto data = control_->get_mil1553_data();
    const auto mask = control_->get_mil1553_data_mask();
    hw_->set_mil1553_data_pattern(data.data(), mask.data(), MIL1553_WORD_BITS, MIL1553_FIELD_BITS, false, false, 0);
}

// ---------------------------------------------------------------- SENT

void TriggerSystem::trigger_sent_hw_sync() {
    write_bus_source();
    write_bit_period(control_->get_sent_clk_period() * SENT_TICK_SCALE);

    const int nibbles = control_->get_sent_byte_num();
    // The low `nibbles` nibbles are compared, those above ignored; the user's don't-care
    // bits are kept, so a pattern with "X" digits matches.
    const std::uint32_t unused = nibbles >= SENT_NIBBLES
                                     ? 0u
                                     : static_cast<std::uint32_t>(((1ull << (4 * (SENT_NIBBLES - nibbles))) - 1)
                                                                  << (4 * nibbles));
    const std::uint32_t mask = (unused | control_->get_sent_data_mask()) & 0xFFFFFF;
    const std::uint32_t data = control_->get_sent_data();

    write_reg(reg::sent_pause, (control_->get_sent_stop_mode() & 1) | (control_->get_sent_half_byte_cnt() & 0xF) << 1 |
                                   (control_->get_sent_type() & 0xF) << 5 | (nibbles & 3) << 9);
    write_reg(reg::sent_state_data,
              (control_->get_sent_state() & 0xF) | (control_->get_sent_crc() & 0xF) << 4 | (data >> 16 & 0xFF) << 8);
    write_reg(reg::sent_state_mask, (control_->get_sent_state_mask() & 0xF) | (control_->get_sent_crc_mask() & 0xF) << 4 |
                                        (mask >> 16 & 0xFF) << 8);
    write_reg(reg::sent_data, data);
    write_reg(reg::sent_data_mask, mask);
    write_reg(reg::sent_data_disp, (control_->get_sent_data_disp() & 1) |
                                       (sent_tolerance(56, control_->get_sent_allowance()) & 0x1F) << 1 |
                                       (sent_tolerance(4, control_->get_sent_allowance_low()) & 3) << 6);

    // The slow condition as one numbering everywhere (view, remote rows, texts): 0 sync, 1..4
    // enhanced-message ID, data, CRC, ID and data (the "long" cells); 5..8 the same of the
    // short message (the "short" cells); 9 CRC error.
    write_reg(reg::sent_slow_trig_mode, control_->get_sent_type_slow() & 0xF);
    write_reg(reg::sent_slow_id, (control_->get_sent_id_short() & 0xF) | (control_->get_sent_data_short() & 0xFF) << 4 |
                                     (control_->get_sent_crc_short() & 0xF) << 12);
    write_reg(reg::sent_slow_lid, (control_->get_sent_id_long() & 0xFF) | (control_->get_sent_crc_long() & 0x3F) << 8);
    write_reg(reg::sent_slow_ldata, control_->get_sent_data_long());
    write_reg(reg::sent_slow_id_mask, (control_->get_sent_id_short_mask() & 0xF) |
                                          (control_->get_sent_data_short_mask() & 0xFF) << 4 |
                                          (control_->get_sent_crc_short_mask() & 0xF) << 12);
    const int format_b = control_->get_sent_frame_type() & 1;
    write_reg(reg::sent_slow_lid_mask, (control_->get_sent_id_long_mask() & 0xFF) | (format_b ? 0xF0 : 0) |
                                           (control_->get_sent_crc_long_mask() & 0x3F) << 8 | format_b << 14);
    write_reg(reg::sent_slow_ldata_mask, control_->get_sent_data_long_mask());
}
