// Register programming of the ARINC 429, 1-Wire, I3C, I2S, MIL-STD-1553B and SENT triggers,
// and the setters of their cells that differ from the plain family.
#include "tests/core/trigger/trigger_sync_fixture.h"

#include <array>
#include <vector>

namespace {

using TS = TriggerSystem;

template <int Type>
class BusSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, Type);
    }
};

// ---------------------------------------------------------------- ARINC 429

using Arinc429Sync = BusSync<TRIG_TYPE_ARINC429>;

TEST_F(Arinc429Sync, FieldRegistersInOrder) {
    set_rows(*tc, {2});
    tc->set_arinc429_type(4, false);
    tc->set_arinc429_sdi(2, false);
    tc->set_arinc429_ssm(3, false);
    tc->set_arinc429_ssm_mask(1, false);
    tc->set_arinc429_label(0xA5, false);
    tc->set_arinc429_data(0x5A5A5 | 0x80000, false);
    tc->set_arinc429_data_mask(0x00F0F, false);
    EXPECT_EQ(run(&TS::trigger_arinc429_hw_sync), (Writes{{2614, 2 << 10},
                                                          {2604, 0x3500},
                                                          {2606, 0x000C},
                                                          {2934, 0x7204},
                                                          {2936, 0x00A5},
                                                          {2938, 0xA5A5},
                                                          {2940, 0x0F0F},
                                                          {2942, 0x0005}}))
        << "data bit 19 reaches no register";
}

TEST_F(Arinc429Sync, HalfBitTimeOfTheRate) {
    for (auto [rate, count] : {std::pair<std::uint32_t, std::uint32_t>{100000, 800000}, {1000000, 80000},
                               {10000, 8000000}}) {
        tc->set_arinc429_speed(rate, false);
        EXPECT_EQ(tc->get_arinc429_frequency(), 2 * rate);
        EXPECT_EQ(u32_in(run(&TS::trigger_arinc429_hw_sync), 2604, 2606), count) << rate << " bit/s";
    }
}

// ---------------------------------------------------------------- 1-Wire

using OneWireSync = BusSync<TRIG_TYPE_1WIRE>;

TEST_F(OneWireSync, ConfigurationIdentifierAndCustomBytes) {
    set_rows(*tc, {3});
    tc->set_wire_1_trigger_cmd(2, false);
    tc->set_wire_1_trigger_methods(1, false);
    tc->set_wire_1_speed_mode(1, false);
    tc->set_wire_1_cmd_1(0x33, false);
    tc->set_wire_1_cmd_2(0xCC, false);
    tc->set_wire_1_gap(7, false);
    tc->set_wire_1_dev_cmd(0x44, false);
    const unsigned char id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    tc->set_wire_1_id(id, 8, false);
    const Writes log = run(&TS::trigger_1_wire_hw_sync);
    EXPECT_EQ(last_in(log, 2614), 0x8CA0);
    EXPECT_EQ(u32_in(log, 2604, 2606), 160000u);
    EXPECT_EQ(last_in(log, 2770), 0x33CC);
    EXPECT_EQ(last_in(log, 2768), 7);
    EXPECT_EQ(last_in(log, 2766), 0x44);
    const int words[4] = {0x0201, 0x0403, 0x0605, 0x0807};
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(last_in(log, static_cast<std::uint16_t>(2756 + 2 * w)), words[w]);
        EXPECT_EQ(last_in(log, static_cast<std::uint16_t>(2772 + 2 * w)), 0);
    }
}

// ---------------------------------------------------------------- I3C

using I3cSync = BusSync<TRIG_TYPE_I3C>;

TEST_F(I3cSync, LinesConditionAndSdrData) {
    set_rows(*tc, {0, 1});
    tc->set_i3c_modes(1, false);
    tc->set_i3c_trigger_method(6, false);
    tc->set_i3c_operation_direction(1, false);
    const unsigned char data[4] = {0x11, 0x22, 0x33, 0x44}, address[1] = {0xD0};
    tc->set_i3c_sdr_data(data, 4, false);
    tc->set_i3c_address(address, 1, false);
    tc->set_i3c_bytes_num(4, false, true);
    const Writes log = run(&TS::trigger_i3c_hw_sync);
    EXPECT_EQ(log.at(0), (osc::sim::RegWrite{544, 29}));
    EXPECT_EQ(last_in(log, 2704), 0x0140);
    EXPECT_EQ(last_in(log, 2614), 0x0026);
    EXPECT_EQ(last_in(log, 2768), 0x50);
    EXPECT_EQ(last_in(log, 2766), 4);
    EXPECT_EQ(last_in(log, 2756), 0x2211);
    EXPECT_EQ(last_in(log, 2758), 0x4433);
}

TEST_F(I3cSync, HdrConditionsCarryTheCommandWord) {
    const unsigned char data[4] = {0x11, 0x22, 0x33, 0x44}, word[2] = {0xFE, 0x01}, word_mask[2] = {0x81, 0};
    tc->set_i3c_sdr_data(data, 4, false);
    tc->set_i3c_hdr_cmd_word(word, 2, false);
    tc->set_i3c_hdr_cmd_word_mask(word_mask, 2, false);
    for (int condition : {12, 23}) {
        tc->set_i3c_trigger_method(static_cast<std::uint8_t>(condition), false);
        const Writes log = run(&TS::trigger_i3c_hw_sync);
        EXPECT_EQ(last_in(log, 2756), 0x2211) << condition;
        EXPECT_EQ(last_in(log, 2758), 0x7E) << condition;
        EXPECT_EQ(last_in(log, 2774), 0x01) << condition;
    }
}

TEST_F(I3cSync, ByteCountPushesOnlyWhenAsked) {
    take_pushed();
    tc->set_i3c_bytes_num(3, false, false);
    EXPECT_TRUE(take_pushed().empty());
    EXPECT_EQ(tc->get_i3c_bytes_num(), 3);
    tc->set_i3c_bytes_num(2, false, true);
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
}

// ---------------------------------------------------------------- I2S

using I2sSync = BusSync<TRIG_TYPE_I2S>;

TEST_F(I2sSync, TdmAndStandardFormats) {
    set_rows(*tc, {0, 1, 2, 3});
    tc->set_i2s_data_bit_per_ch(24, false);
    tc->set_i2s_bit_len(16, false);
    tc->set_i2s_sync_polarity(1, false);
    tc->set_i2s_ws_polarity(0, false);
    struct Row {
        int format, length, cs_source, frame_sense, type_code;
    };
    for (const Row& r : {Row{3, 24, 3, 1, 22}, Row{0, 16, 2, 0, 21}}) {
        tc->set_i2s_format(static_cast<std::uint8_t>(r.format), false);
        const Writes log = run(&TS::trigger_i2s_hw_sync);
        EXPECT_EQ(last_in(log, 2838) >> 2 & 0x3F, r.length) << "format " << r.format;
        EXPECT_EQ(last_in(log, 2616), r.cs_source | 0 << 8) << "format " << r.format;
        EXPECT_EQ(last_in(log, 2620) >> 2 & 1, r.frame_sense) << "format " << r.format;
        EXPECT_NE(last_in(log, 2840), -1) << "the TDM register is written in every format";
        EXPECT_EQ(TS::fpga_type_code(TRIG_TYPE_I2S, 0, tc->get_i2s_format()), r.type_code);
    }
}

TEST_F(I2sSync, BitDelaySplitsOverTwoRegisters) {
    for (auto [delay, low, high] : {std::tuple<int, int, int>{31, 7, 3}, {8, 0, 1}}) {
        tc->set_i2s_bit_delay(static_cast<std::uint8_t>(delay), false);
        const Writes log = run(&TS::trigger_i2s_hw_sync);
        EXPECT_EQ(last_in(log, 2840) >> 13 & 7, low) << delay;
        EXPECT_EQ(last_in(log, 2838) >> 14 & 3, high) << delay;
    }
    tc->set_i2s_ch_num_per_frame(64, false);
    tc->set_i2s_clk_bit_per_ch(32, false);
    EXPECT_EQ(last_write(&TS::trigger_i2s_hw_sync, 2840) & 0x1FFF, 32 | 64 << 6);
}

TEST_F(I2sSync, PatternAlignedToTheTopOf32Bits) {
    struct Row {
        const char* name;
        int length;
        std::array<unsigned char, 4> data, mask;
        Writes expect;
    };
    for (const Row& r : {
             Row{"8 bits", 8, {0x5A}, {}, {{2768, 0xFFFF}, {2784, 0xFFFF}, {2770, 0x5AFF}, {2786, 0x00FF}}},
             Row{"32 bits", 32, {0x78, 0x56, 0x34, 0x12}, {}, {{2768, 0x5678}, {2784, 0}, {2770, 0x1234}, {2786, 0}}},
             Row{"user's don't-care nibble", 16, {0x34, 0x12}, {0x0F}, {{2768, 0xFFFF}, {2784, 0xFFFF}, {2770, 0x1234},
                                                                        {2786, 0x000F}}},
         }) {
        tc->set_i2s_bit_len(static_cast<std::uint8_t>(r.length), false);
        tc->set_i2s_data(r.data.data(), 4, false);
        tc->set_i2s_data_mask(r.mask.data(), 4, false);
        Writes pattern;
        for (const auto& w : run(&TS::trigger_i2s_hw_sync))
            if (w.addr >= 2768 && w.addr <= 2786)
                pattern.push_back(w);
        EXPECT_EQ(pattern, r.expect) << r.name;
    }
}

TEST_F(I2sSync, FormatPushesTheFullResyncAndTheType) {
    take_pushed();
    tc->set_i2s_format(3, false);
    EXPECT_EQ(take_pushed(), (std::vector<int>{39, 7}));
}

// ---------------------------------------------------------------- MIL-STD-1553B

using Mil1553Sync = BusSync<TRIG_TYPE_MIL1553>;

TEST_F(Mil1553Sync, StatusBitsFromThreeValuedCells) {
    Writes log = run(&TS::trigger_mil1553b_hw_sync);
    EXPECT_EQ(last_in(log, 2850), 0x071F | 1 << 11 | 1 << 12 | 1 << 13 | 1 << 14) << "every cell don't care";
    EXPECT_EQ(last_in(log, 2852), 0x07FF);
    tc->set_mil1553_block_ctrl(1, false);
    tc->set_mil1553_cmd_format(1, false);
    EXPECT_EQ(last_write(&TS::trigger_mil1553b_hw_sync, 2852), 0x07FF | 1 << 11 | 1 << 12);

    tc->set_mil1553_busy(1, false);
    tc->set_mil1553_msg_error(2, false);
    tc->set_mil1553_service_req(3, false);
    log = run(&TS::trigger_mil1553b_hw_sync);
    EXPECT_EQ(last_in(log, 2850) >> 3 & 1, 0);
    EXPECT_EQ(last_in(log, 2850) >> 10 & 1, 1);
    EXPECT_EQ(last_in(log, 2850) >> 8 & 1, 0) << "service request 3 acts as 1";
    EXPECT_EQ(last_in(log, 2852) & 0x7FF, 0x07FF & ~(1 << 3 | 1 << 10 | 1 << 8));

    for (auto [tr, bits] : {std::pair<int, int>{0, 3}, {1, 0}, {2, 1}}) {
        tc->set_mil1553_tr_bit(static_cast<std::uint8_t>(tr), false);
        EXPECT_EQ(last_write(&TS::trigger_mil1553b_hw_sync, 2850) >> 11 & 3, bits) << "T/R " << tr;
    }
}

TEST_F(Mil1553Sync, CommandFieldsTimesAndDataWord) {
    tc->set_mil1553_rt_addr(5, false);
    tc->set_mil1553_rt_addr_mask(0x10, false);
    tc->set_mil1553_bit_addr(31, false);
    tc->set_mil1553_error_type(4, false);
    tc->set_mil1553_type(4, false);
    tc->set_mil1553_max_response_time(12000.0, false);
    tc->set_mil1553_min_response_time(1e6, false);
    const unsigned char data[2] = {0x34, 0x12}, mask[2] = {0x0F, 0x00};
    tc->set_mil1553_data(data, 2, false);
    tc->set_mil1553_data_mask(mask, 2, false);
    const Writes log = run(&TS::trigger_mil1553b_hw_sync);
    EXPECT_EQ(last_in(log, 2846), 0x7E05);
    EXPECT_EQ(last_in(log, 2844) >> 12 & 3, 0) << "error type 4";
    EXPECT_EQ(last_in(log, 2842), 4 << 11);
    EXPECT_EQ(last_in(log, 2918), 1875);
    EXPECT_EQ(last_in(log, 2920), 0x625A) << "1e6 ns keeps the low 16 bits of 156250";
    EXPECT_EQ(u32_in(log, 2604, 2606), 80000u);
    for (int w = 0; w < 7; ++w) {
        EXPECT_EQ(last_in(log, static_cast<std::uint16_t>(2756 + 2 * w)), 0xFFFF);
        EXPECT_EQ(last_in(log, static_cast<std::uint16_t>(2772 + 2 * w)), 0xFFFF);
    }
    EXPECT_EQ(last_in(log, 2770), 0x1234);
    EXPECT_EQ(last_in(log, 2786), 0x000F);
}

// ---------------------------------------------------------------- SENT

using SentSync = BusSync<TRIG_TYPE_SENT>;

TEST_F(SentSync, ClockTickAndTolerances) {
    tc->set_sent_clk_period(3000, false);
    Writes log = run(&TS::trigger_sent_hw_sync);
    EXPECT_EQ(last_in(log, 2604), 0x5300);
    EXPECT_EQ(last_in(log, 2606), 0x0007);
    tc->set_sent_clk_period(500, false);
    EXPECT_EQ(u32_in(run(&TS::trigger_sent_hw_sync), 2604, 2606), 80000u);

    struct Row {
        int allowance, low, sync_ticks, low_ticks;
    };
    for (const Row& r : {Row{25, 12, 14, 0}, Row{3, 13, 2, 1}, Row{30, 30, 17, 1}}) {
        tc->set_sent_allowance(static_cast<std::uint8_t>(r.allowance), false);
        tc->set_sent_allowance_low(static_cast<std::uint8_t>(r.low), false);
        const int w = last_write(&TS::trigger_sent_hw_sync, 2900);
        EXPECT_EQ(w >> 1 & 0x1F, r.sync_ticks) << r.allowance << "%";
        EXPECT_EQ(w >> 6 & 3, r.low_ticks) << r.low << "%";
    }
}

TEST_F(SentSync, ComparedNibblesMaskTheRest) {
    tc->set_sent_half_byte_cnt(6, false);
    tc->set_sent_data(0xABCDEF, false);
    struct Row {
        int nibbles, user_mask, high, low, trig_bits;
    };
    for (const Row& r : {Row{4, 0, 0xFF, 0x0000, 0}, Row{6, 0, 0x00, 0x0000, 2}, Row{1, 0, 0xFF, 0xFFF0, 1},
                         Row{6, 0x00000F, 0x00, 0x000F, 2}}) {
        tc->set_sent_byte_num(static_cast<std::uint8_t>(r.nibbles), false);
        tc->set_sent_data_mask(static_cast<std::uint32_t>(r.user_mask), false);
        const Writes log = run(&TS::trigger_sent_hw_sync);
        EXPECT_EQ(last_in(log, 2894) >> 8, r.high) << r.nibbles << " nibbles";
        EXPECT_EQ(last_in(log, 2898), r.low) << r.nibbles << " nibbles";
        EXPECT_EQ(last_in(log, 2890) >> 9 & 3, r.trig_bits) << r.nibbles << " nibbles";
        EXPECT_EQ(last_in(log, 2896), 0xCDEF);
        EXPECT_EQ(last_in(log, 2892) >> 8, 0xAB);
    }
}

TEST_F(SentSync, SlowChannelFields) {
    tc->set_sent_frame_type(1, false);
    tc->set_sent_crc_long(0xFF, false);
    tc->set_sent_id_short(0x1A, false);
    const Writes log = run(&TS::trigger_sent_hw_sync);
    EXPECT_EQ(last_in(log, 2912), 0x40F0);
    EXPECT_EQ(last_in(log, 2906) >> 8, 0x3F);
    EXPECT_EQ(last_in(log, 2904) & 0xF, 0xA);
}

TEST_F(SentSync, SetterRules) {
    tc->set_sent_half_byte_cnt(6, false);
    tc->set_sent_byte_num(5, false);
    take_pushed();
    tc->set_sent_half_byte_cnt(3, false);
    EXPECT_EQ(tc->get_sent_byte_num(), 3);
    EXPECT_EQ(take_pushed(), (std::vector<int>{11, 11}));
    tc->set_sent_byte_num(6, false);
    EXPECT_EQ(tc->get_sent_byte_num(), 3);
    EXPECT_EQ(take_pushed(), std::vector<int>{11});

    tc->set_sent_trg_select(1, false);
    EXPECT_EQ(take_pushed(), std::vector<int>{39});

    // A new mask reaches the FPGA at once: every mask setter marks the parameter command.
    using MaskSetter = bool (TriggerControl::*)(std::uint8_t, bool);
    for (MaskSetter set : {&TriggerControl::set_sent_state_mask, &TriggerControl::set_sent_crc_mask,
                           &TriggerControl::set_sent_id_short_mask, &TriggerControl::set_sent_crc_short_mask,
                           &TriggerControl::set_sent_id_long_mask, &TriggerControl::set_sent_crc_long_mask}) {
        (tc.get()->*set)(1, false);
        EXPECT_EQ(take_pushed(), std::vector<int>{11});
    }
    using WideMaskSetter = bool (TriggerControl::*)(std::uint32_t, bool);
    for (WideMaskSetter set : {&TriggerControl::set_sent_data_mask, &TriggerControl::set_sent_data_short_mask,
                               &TriggerControl::set_sent_data_long_mask}) {
        (tc.get()->*set)(1, false);
        EXPECT_EQ(take_pushed(), std::vector<int>{11});
    }
}

} // namespace
