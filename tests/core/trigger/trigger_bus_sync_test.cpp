// Register programming of the CAN, CAN FD, CAN XL, LIN, FlexRay and Manchester triggers:
// condition codes, identifier packing, bit times, switch-bit lengths, header fields and the
// placement of data patterns in their register windows.
#include "tests/core/trigger/trigger_sync_fixture.h"

#include <array>
#include <vector>

namespace {

using TS = TriggerSystem;

std::array<unsigned char, 4> le_bytes(std::uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 24)};
}

// The 16 bytes of a 128-bit pattern window of eight registers from `base`.
std::vector<int> window_bytes(const Writes& log, std::uint16_t base, int words) {
    std::vector<int> out;
    for (int w = 0; w < words; ++w) {
        const int v = last_in(log, static_cast<std::uint16_t>(base + 2 * w));
        out.push_back(v & 0xFF);
        out.push_back(v >> 8 & 0xFF);
    }
    return out;
}

// ---------------------------------------------------------------- CAN

class CanSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_CAN);
    }
};

TEST_F(CanSync, ConditionsGiveModeAndFrameCodes) {
    struct Row {
        int condition, mode, frame;
    };
    for (const Row& r : {Row{0, 0, 0}, Row{1, 1, 0}, Row{2, 1, 1}, Row{4, 1, 3}, Row{5, 2, 0}, Row{8, 5, 0},
                         Row{12, 9, 0}}) {
        tc->set_can_condition(static_cast<std::uint8_t>(r.condition), false);
        const Writes log = run(&TS::trigger_can_hw_sync);
        EXPECT_EQ(last_in(log, 2722), r.mode) << "condition " << r.condition;
        EXPECT_EQ(last_in(log, 2710) >> 7 & 3, r.frame) << "condition " << r.condition;
    }
}

TEST_F(CanSync, SourceBitTimeAndWriteOrder) {
    set_rows(*tc, {20});
    tc->set_can_bit_rate(500000, false);
    const Writes log = run(&TS::trigger_can_hw_sync);
    ASSERT_GE(log.size(), 9u);
    EXPECT_EQ(log[0], (osc::sim::RegWrite{2614, 20 << 10}));
    EXPECT_EQ(u32_in(log, 2604, 2606), 320000u);
    EXPECT_EQ(log[3].addr, 2722);
    EXPECT_EQ(log[4].addr, 2710);
    EXPECT_EQ(log[5].addr, 2712);
    EXPECT_EQ(log[6].addr, 2714);
    EXPECT_EQ(log[7].addr, 2716);
    EXPECT_EQ(log[8].addr, 2718);
    EXPECT_TRUE(writes_to(log, 48).empty()) << "the trigger channel is written by its own command";

    tc->set_can_bit_rate(10000, false);
    EXPECT_EQ(u32_in(run(&TS::trigger_can_hw_sync), 2604, 2606), 16000000u);
}

TEST_F(CanSync, EightDataBytesAndTheDontCareRest) {
    tc->set_can_type(1, false);
    tc->set_can_byte_len(7, false);
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    tc->set_can_data(data, 8, false);
    const Writes log = run(&TS::trigger_can_hw_sync);
    EXPECT_EQ(last_in(log, 2710), 8 << 9 | 0x40);
    const std::vector<int> bytes = window_bytes(log, 2622, 8);
    const std::vector<int> mask = window_bytes(log, 2654, 8);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(bytes[k], k < 8 ? k + 1 : 0xFF) << "data byte " << k;
        EXPECT_EQ(mask[k], k < 8 ? 0 : 0xFF) << "mask byte " << k;
    }
}

TEST_F(CanSync, IdentifierPacking) {
    struct Row {
        const char* name;
        int extended, direction;
        std::uint32_t id, mask;
        int id_word, mask_word, low, low_mask;
    };
    for (const Row& r : {
             Row{"extended 0x1ABFDEF5 any direction", 1, 2, 0x1ABFDEF5, 0, 0x5EAF, 0x2000, 0xDEF5, 0},
             Row{"standard 0x7FF", 0, 0, 0x7FF, 0, 0x07FF, 0, 0x07FF, 0},
             Row{"standard mask takes bit 27", 0, 1, 0x123, 0x0800007F, 0x2123, 0x087F, 0x0123, 0x007F},
             Row{"extended mask of the extension", 1, 0, 0, 0x3FFFF, 0, 0x3800, 0, 0xFFFF},
         }) {
        tc->set_can_id_type(static_cast<std::uint8_t>(r.extended), false);
        tc->set_can_direction(static_cast<std::uint8_t>(r.direction), false);
        tc->set_can_id(le_bytes(r.id).data(), 4, false);
        tc->set_can_id_mask(le_bytes(r.mask).data(), 4, false);
        const Writes log = run(&TS::trigger_can_hw_sync);
        EXPECT_EQ(last_in(log, 2712), r.id_word) << r.name;
        EXPECT_EQ(last_in(log, 2714), r.mask_word) << r.name;
        EXPECT_EQ(last_in(log, 2716), r.low) << r.name;
        EXPECT_EQ(last_in(log, 2718), r.low_mask) << r.name;
    }
}

// ---------------------------------------------------------------- CAN FD

class CanFdSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_CAN_FD);
    }
};

TEST_F(CanFdSync, BitTimesAndSwitchBitLengths) {
    struct Row {
        std::uint32_t arbitration, data;
        int sample, brs, del, high;
    };
    for (const Row& r : {Row{10000, 1000, 90, 29687, 11115, 0x0200}, Row{10000, 1000, 30, 114062 & 0xFFFF,
                                                                         57812, 0x0001},
                         Row{500000, 2000000, 80, 265, 124, 0}}) {
        tc->set_can_fd_bit_rate(r.arbitration, false);
        tc->set_can_fd_fd_bit_rate(r.data, false);
        tc->set_can_fd_sample(static_cast<std::uint8_t>(r.sample), false);
        const Writes log = run(&TS::trigger_can_fd_hw_sync);
        EXPECT_EQ(last_in(log, 2956), r.brs) << r.arbitration << "/" << r.data << " at " << r.sample;
        EXPECT_EQ(last_in(log, 2958), r.del) << r.arbitration << "/" << r.data << " at " << r.sample;
        EXPECT_EQ(last_in(log, 2950), r.high) << r.arbitration << "/" << r.data << " at " << r.sample;
        EXPECT_EQ(u32_in(log, 2740, 2952), 160000000000ull / r.arbitration);
        EXPECT_EQ(u32_in(log, 2744, 2954), 160000000000ull / r.data);
    }
}

TEST_F(CanFdSync, OffsetFormatAndPattern) {
    tc->set_can_fd_id_type(3, false);
    tc->set_can_fd_type(1, false);
    const unsigned char data[1] = {0x5A};
    tc->set_can_fd_data(data, 1, false);
    Writes log = run(&TS::trigger_can_fd_hw_sync);
    EXPECT_EQ(last_in(log, 2742), 3 << 12 | 0x8000);
    EXPECT_EQ(last_in(log, 2754), 1 | 1 << 13) << "offset off";
    const std::vector<int> bytes = window_bytes(log, 2622, 8);
    EXPECT_EQ(bytes[0], 0x5A);
    for (int k = 1; k < 16; ++k)
        EXPECT_EQ(bytes[k], 0xFF) << "byte " << k;

    tc->set_can_fd_offset(1, false);
    tc->set_can_fd_byte_offset(63, false);
    tc->set_can_fd_byte_len(16, false);
    log = run(&TS::trigger_can_fd_hw_sync);
    EXPECT_EQ(last_in(log, 2754), 16 | 63 << 7);
    EXPECT_EQ(window_bytes(log, 2654, 8), std::vector<int>(16, 0)) << "all 128 mask bits from the cell";
}

TEST_F(CanFdSync, IdentifierWordsCarryTheFrameCode) {
    tc->set_can_fd_condition(3, false); // error frame: frame code 2
    tc->set_can_fd_id_type(1, false);
    tc->set_can_fd_id(le_bytes(0x1ABFDEF5).data(), 4, false);
    tc->set_can_fd_id_mask(le_bytes(0x18000000).data(), 4, false);
    Writes log = run(&TS::trigger_can_fd_hw_sync);
    EXPECT_EQ(last_in(log, 2724), 1);
    EXPECT_EQ(last_in(log, 2746), 0x1EAF | 2 << 13);
    EXPECT_EQ(last_in(log, 2748), 0x0600);
    EXPECT_EQ(last_in(log, 2750), 0xDEF5);
    // Standard format: the mask word takes bits 27..28 of the mask into bits 11..12.
    tc->set_can_fd_id_type(2, false);
    log = run(&TS::trigger_can_fd_hw_sync);
    EXPECT_EQ(last_in(log, 2748), 0x1800);
}

// ---------------------------------------------------------------- CAN XL

class CanXlSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_CAN_XL);
    }
};

TEST_F(CanXlSync, IdentifierFormats) {
    struct Row {
        const char* name;
        int format;
        std::uint32_t id, mask;
        int id_word, mask_word, low, low_mask;
    };
    for (const Row& r : {Row{"standard 0x123", 0, 0x123, 0, 0x123, 0, 0, 0},
                         Row{"extended 0x1ABFDEF5", 1, 0x1ABFDEF5, 0, 0x3EAF, 0, 0xDEF5, 0},
                         Row{"extension don't care", 1, 0, 0x3FFFF, 0x2000, 0x1800, 0, 0xFFFF}}) {
        tc->set_can_xl_frame_format(static_cast<std::uint8_t>(r.format), false);
        tc->set_can_xl_id(le_bytes(r.id).data(), 4, false);
        tc->set_can_xl_id_mask(le_bytes(r.mask).data(), 4, false);
        const Writes log = run(&TS::trigger_can_xl_hw_sync);
        EXPECT_EQ(last_in(log, 2746), r.id_word) << r.name;
        EXPECT_EQ(last_in(log, 2748), r.mask_word) << r.name;
        EXPECT_EQ(last_in(log, 2750), r.low) << r.name;
        EXPECT_EQ(last_in(log, 2752), r.low_mask) << r.name;
    }
}

TEST_F(CanXlSync, ConditionRatesOffsetAndFields) {
    tc->set_can_xl_trigger_methods(13, false);
    tc->set_can_xl_frame_type(5, false);
    tc->set_can_xl_std_bit_rate(500000, false);
    tc->set_can_xl_fd_bit_rate(2000000, false);
    tc->set_can_xl_bit_rate(1000, false);
    tc->set_can_xl_sample_pos(80, false);
    tc->set_can_xl_byte_offset(2047, false);
    const unsigned char sdt[1] = {0x12}, sdt_mask[1] = {0x0F}, vcid[1] = {0x34};
    tc->set_can_xl_sdt(sdt, 1, false);
    tc->set_can_xl_sdt_mask(sdt_mask, 1, false);
    tc->set_can_xl_vcid(vcid, 1, false);
    tc->set_can_xl_af(le_bytes(0x89ABCDEF).data(), 4, false);
    Writes log = run(&TS::trigger_can_xl_hw_sync);
    EXPECT_EQ(last_in(log, 2724), 13);
    EXPECT_EQ(last_in(log, 2742), 5 << 12);
    EXPECT_EQ(u32_in(log, 2740, 2952), 320000u);
    EXPECT_EQ(u32_in(log, 2744, 2954), 80000u);
    EXPECT_EQ(u32_in(log, 2604, 2606), 160000000u);
    EXPECT_EQ(last_in(log, 2956), 265);
    EXPECT_EQ(last_in(log, 2958), 124);
    EXPECT_EQ(last_in(log, 2960), 0);
    EXPECT_EQ(last_in(log, 2712), 0) << "offset off";
    EXPECT_EQ(last_in(log, 2754), 1);
    EXPECT_EQ(last_in(log, 2798), 0x0F12);
    EXPECT_EQ(last_in(log, 2866), 0x34);
    EXPECT_EQ(writes_to(log, 2874), std::vector<int>{0xCDEF});
    EXPECT_EQ(writes_to(log, 2876), std::vector<int>{0x89AB});
    EXPECT_EQ(writes_to(log, 2880), std::vector<int>{0});

    tc->set_can_xl_offset(1, false);
    log = run(&TS::trigger_can_xl_hw_sync);
    EXPECT_EQ(last_in(log, 2712), 0x7FF);
    EXPECT_EQ(last_in(log, 2754), 1 | 1 << 13);
}

// ---------------------------------------------------------------- LIN

class LinSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_LIN);
    }
};

TEST_F(LinSync, ConfigurationIdentifierAndFrameWords) {
    tc->set_lin_bit_rate(19200, false);
    tc->set_lin_id(0x3C, false);
    tc->set_lin_id_mask(0xC0, false);
    tc->set_lin_version(2, false);
    tc->set_lin_id_parity(1, false);
    tc->set_lin_byte_len(7, false);
    tc->set_lin_data_len_switch(1, false);
    tc->set_lin_condition(6, false);
    tc->set_lin_error_type(2, false);
    tc->set_lin_polarity(1, false);
    tc->set_lin_data_len(4, false);
    Writes log = run(&TS::trigger_lin_hw_sync);
    EXPECT_EQ(u32_in(log, 2604, 2606), 8333333u);
    EXPECT_EQ(last_in(log, 2798), 0xC03C);
    EXPECT_EQ(last_in(log, 2818), 0x2C40);
    EXPECT_EQ(last_in(log, 2796), 4 << 6 | 0x1800 | 0x4000 | 0x8000);

    tc->set_lin_condition(8, false);
    log = run(&TS::trigger_lin_hw_sync);
    EXPECT_EQ(last_in(log, 2796) >> 10 & 7, 0) << "condition 8 reads as the sync condition";
}

TEST_F(LinSync, ComparedBytesInThe64BitWindow) {
    const unsigned char data[8] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
    tc->set_lin_data(data, 8, false);
    Writes log = run(&TS::trigger_lin_hw_sync);
    EXPECT_EQ(last_in(log, 2818) >> 7 & 0xF, 1);
    EXPECT_EQ(window_bytes(log, 2764, 4), (std::vector<int>{0xA1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(window_bytes(log, 2780, 4), (std::vector<int>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Nine bytes: the count says 9, the window holds the eight stored bytes.
    tc->set_lin_byte_len(8, false);
    log = run(&TS::trigger_lin_hw_sync);
    EXPECT_EQ(last_in(log, 2818) >> 7 & 0xF, 9);
    EXPECT_EQ(window_bytes(log, 2764, 4), (std::vector<int>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8}));
    EXPECT_EQ(writes_to(log, 2772).size(), 0u) << "nothing written past the LIN window";
}

// ---------------------------------------------------------------- FlexRay

class FlexRaySync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_FLEXRAY);
    }
};

TEST_F(FlexRaySync, DataIsTopAlignedInTheWindow) {
    const unsigned char data[16] = {0x5A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    tc->set_flexray_data(data, 16, false);
    Writes log = run(&TS::trigger_flexray_hw_sync);
    std::vector<int> bytes = window_bytes(log, 2756, 8);
    std::vector<int> mask = window_bytes(log, 2772, 8);
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(bytes[p], p == 15 ? 0x5A : 0xFF) << "position " << p;
        EXPECT_EQ(mask[p], p == 15 ? 0 : 0xFF) << "position " << p;
    }
    tc->set_flexray_byte_len(16, false);
    log = run(&TS::trigger_flexray_hw_sync);
    bytes = window_bytes(log, 2756, 8);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(bytes[p], data[p]) << "position " << p;
}

TEST_F(FlexRaySync, HeaderFieldsAndSegmentCode) {
    tc->set_flexray_bit_rate(10000000, false);
    tc->set_flexray_offset(1, false);
    tc->set_flexray_byte_offset(253, false);
    const unsigned char crc[2] = {0xFF, 0x07};
    tc->set_flexray_head_crc(crc, 2, false);
    tc->set_flexray_cycle_num_mask(0x3F, false);
    tc->set_flexray_indicator_bit_mask(0x1F, false);
    tc->set_flexray_condition(8, false);
    tc->set_flexray_frame_id(3, false);
    Writes log = run(&TS::trigger_flexray_hw_sync);
    EXPECT_EQ(u32_in(log, 2604, 2606), 16000u);
    EXPECT_EQ(last_in(log, 2822), 0x3F40);
    EXPECT_EQ(last_in(log, 2828), 0xFFE0);
    EXPECT_EQ(last_in(log, 2830), 0xF) << "indicator-mask bit 4 has no field";
    EXPECT_EQ(last_in(log, 2834) >> 2 & 0x1F, 0x1F) << "cycle-mask bit 5 has no field";
    EXPECT_EQ(last_in(log, 2836) >> 13 & 3, 1) << "error kind dynamic";
    EXPECT_EQ(last_in(log, 2824) >> 12, 8);

    struct Row {
        int condition, error_kind, frame_type, segment;
    };
    for (const Row& r : {Row{8, 2, 2, 0}, Row{7, 3, 2, 2}, Row{0, 0, 1, 1}}) {
        tc->set_flexray_condition(static_cast<std::uint8_t>(r.condition), false);
        tc->set_flexray_frame_id(static_cast<std::uint8_t>(r.error_kind), false);
        tc->set_flexray_frame_type(static_cast<std::uint8_t>(r.frame_type), false);
        EXPECT_EQ(last_write(&TS::trigger_flexray_hw_sync, 2836) >> 13 & 3, r.segment)
            << "condition " << r.condition << " error kind " << r.error_kind;
    }
    tc->set_flexray_offset(0, false);
    EXPECT_EQ(last_write(&TS::trigger_flexray_hw_sync, 2822), 0x3F40 | 1 << 14);
}

TEST_F(FlexRaySync, IndicatorSettersTraceAndPush) {
    take_pushed();
    ::testing::internal::CaptureStdout();
    tc->set_flexray_indicator_bit(0x1A, false);
    tc->set_flexray_indicator_bit_mask(0x05, false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\n set_flexray_indicator_bit----flexray_indicator_bit--0x1a\n"), std::string::npos);
    EXPECT_NE(out.find("\n set_flexray_indicator_bit_mask----mask--0x5\n"), std::string::npos);
    EXPECT_EQ(take_pushed(), (std::vector<int>{11, 11}));
    EXPECT_EQ(tc->get_flexray_indicator_bit(), 0x1A);
    tc->set_flexray_frame_id(4, false);
    EXPECT_EQ(tc->get_flexray_error_type(), 4);
}

// ---------------------------------------------------------------- Manchester

class ManchesterSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_MANCHESTER);
    }
};

TEST_F(ManchesterSync, FieldWordsAndHalfBitTime) {
    tc->set_man_mode(1, false);
    tc->set_man_idle_bit(1, false);
    tc->set_man_start_bit(4, false);
    tc->set_man_bit_order(1, false);
    tc->set_man_sync_field(8, false);
    Writes log = run(&TS::trigger_manchester_hw_sync);
    EXPECT_EQ(last_in(log, 2854), 0x1013);
    EXPECT_EQ(last_in(log, 2856), 0x0407);
    EXPECT_EQ(u32_in(log, 2604, 2606), 66666666u) << "1200 bit/s";
    EXPECT_TRUE(writes_to(log, 48).empty());

    tc->set_man_start_bit(32, false);
    tc->set_man_sync_field(3, false);
    tc->set_trg_man_baud_rate(10000000, false);
    tc->set_man_condition(4, false);
    tc->set_man_ender_field(7, false);
    tc->set_man_frame_space(2, false);
    log = run(&TS::trigger_manchester_hw_sync);
    EXPECT_EQ(last_in(log, 2856), 0x01BF);
    EXPECT_EQ(u32_in(log, 2604, 2606), 8000u);
    EXPECT_EQ(last_in(log, 2864), 7 << 1 | 2 << 7 | 4 << 12);
}

TEST_F(ManchesterSync, MasksCoverBitsBeyondTheComparedLength) {
    struct Row {
        int header_len;
        std::uint32_t header_mask, expect;
    };
    for (const Row& r : {Row{8, 0, 0xFFFFFF00u}, Row{0, 0, 0xFFFFFFFFu}, Row{32, 0x0000F00Fu, 0x0000F00Fu},
                         Row{31, 0, 0x80000000u}}) {
        tc->set_man_title_field(static_cast<std::uint8_t>(r.header_len), false);
        tc->set_man_header_mask(r.header_mask, false);
        EXPECT_EQ(u32_in(run(&TS::trigger_manchester_hw_sync), 2870, 2872), r.expect)
            << "header length " << r.header_len;
    }
    tc->set_man_bit(32, false);
    tc->set_man_data_mask(0x12345678u, false);
    tc->set_man_data(0xCAFEF00Du, false);
    const Writes log = run(&TS::trigger_manchester_hw_sync);
    EXPECT_EQ(u32_in(log, 2878, 2880), 0x12345678u);
    EXPECT_EQ(u32_in(log, 2874, 2876), 0xCAFEF00Du);
}

TEST_F(ManchesterSync, PolarityPushesButChangesNoRegister) {
    const Writes before = run(&TS::trigger_manchester_hw_sync);
    take_pushed();
    tc->set_man_polarity(1, false);
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
    EXPECT_EQ(run(&TS::trigger_manchester_hw_sync), before);
}

// ---------------------------------------------------------------- accessors

TEST_F(CanSync, BitRateSetterTracesAndTheValueGettersAgree) {
    ::testing::internal::CaptureStdout();
    tc->set_can_bit_rate(250000, false);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("\n ------------can_bit_rate-------250000\n"),
              std::string::npos);
    EXPECT_EQ(tc->get_can_bit_rate_value(), 250000u);
    tc->set_can_fd_fd_bit_rate(5, false); // clamped to the minimum
    EXPECT_EQ(tc->get_can_fd_fd_bit_rate_value(), 1000u);
    tc->set_flexray_bit_rate(5000000, false);
    EXPECT_EQ(tc->get_flexray_bit_rate_value(), tc->get_flexray_bit_rate());
    EXPECT_EQ(tc->get_lin_bit_rate_value(), 1000u);
}

} // namespace
