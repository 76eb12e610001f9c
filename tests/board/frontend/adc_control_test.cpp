#include "tests/board/frontend/adc_rig.h"
#include "board/api/FrontEndLinks.h"
#include "platform/mono_clock.h"

#include <algorithm>

namespace {

using osc::test::AdcTest;
using osc::test::record;

TEST_F(AdcTest, ConstructionAlignsEveryLaneMidWindow) {
    for (int l = 0; l < 12; ++l) {
        auto w = rig.bridge.lane_window(0, l);
        EXPECT_TRUE(rig.bridge.lane_aligned(0, l)) << l;
        EXPECT_EQ(rig.bridge.lane_tap(0, l), (w.lo + w.hi) / 2) << l;
        EXPECT_EQ(rig.bridge.lane_shift(0, l), w.shift) << l;
        EXPECT_EQ(adc->lane_tap(l), (w.lo + w.hi) / 2);
    }
    // Test pattern off again, start-up registers in place.
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x26), 0);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x50), 0x0B);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x59), 5);
}

TEST_F(AdcTest, LaneWindowsFromReadings) {
    struct Case {
        const char* name;
        std::vector<int> readings;  // taps not listed read -1
        osc::test::FixedTemperature* unused;
        AdcLaneWindow window0;
    };
    const Case cases[] = {
        {"six equal then invalid", {3, 3, 3, 3, 3, 3, -1}, nullptr, {3, 0, 5}},
        {"four equal then another value is dropped", {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, -1}, nullptr, {2, 5, 9}},
        {"nothing stable", {1, 2, 1, 2}, nullptr, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        AdcLane& lane = adc->lane(0, 0);
        for (int t = 0; t < 32; ++t)
            lane.value[t] = t < static_cast<int>(c.readings.size()) ? static_cast<std::int16_t>(c.readings[t]) : -1;
        adc->find_lane_windows(0);
        EXPECT_EQ(lane.window[0].value, c.window0.value) << c.name;
        EXPECT_EQ(lane.window[0].start, c.window0.start) << c.name;
        EXPECT_EQ(lane.window[0].end, c.window0.end) << c.name;
    }
    // A window still open at the last tap counts, however short.
    AdcLane& lane = adc->lane(0, 1);
    for (int t = 0; t < 32; ++t)
        lane.value[t] = t >= 30 ? 6 : -1;
    adc->find_lane_windows(0);
    EXPECT_EQ(lane.window[0].value, 6);
    EXPECT_EQ(lane.window[0].start, 30);
    EXPECT_EQ(lane.window[0].end, 31);
}

TEST_F(AdcTest, SixStableTapsFromTheStartGiveTapTwo) {
    rig.bridge.set_lane_window(0, 4, {0, 5, 3});
    adc->align_adc_lanes(0);
    EXPECT_EQ(adc->lane(0, 4).window[0].value, 3);
    EXPECT_EQ(adc->lane(0, 4).window[0].start, 0);
    EXPECT_EQ(adc->lane(0, 4).window[0].end, 5);
    EXPECT_EQ(rig.bridge.lane_tap(0, 4), 2);
    rig.bridge.set_lane_window(0, 4, {8, 14, 2});
    adc->align_adc_lanes(0);
}

TEST_F(AdcTest, ReadBacksThatNeverBecomeValidEndTheAlignment) {
    osc::ScopedFakeClock clock;
    rig.bridge.hold_ready(true);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    adc->align_adc_lanes(0);
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    rig.bridge.hold_ready(false);
    for (int t = 0; t < 32; ++t)
        EXPECT_EQ(adc->lane(0, 7).value[t], -1);
    EXPECT_NE(out.find("not ready at tap 31"), std::string::npos);
    EXPECT_NE(out.find("lane 11 has no stable window"), std::string::npos);
    // No window: the midpoint of the empty window and an all-ones shift, as the board did.
    EXPECT_EQ(rig.bridge.lane_tap(0, 0), 127);
    adc->align_adc_lanes(0);
    EXPECT_TRUE(rig.bridge.lane_aligned(0, 0));
}

TEST_F(AdcTest, InactiveRecordWritesNothing) {
    CHANNEL_HW_INFO r = record(1, 5);
    r.active = 0;
    adc->apply_channel_mode(0, &r);
    EXPECT_TRUE(rig.link.fpga.write_log().empty());
}

TEST_F(AdcTest, SingleModeWritesAndSkips) {
    cali->set_hgain(2, 5, 0, 0x0102);
    cali->set_adc_fs(0, 0, 0, 0x45);
    CHANNEL_HW_INFO r = record(1, 5);
    adc->apply_channel_mode(2, &r);
    auto regs = written_regs();
    for (int reg : {0x31, 0x3A, 0x3B, 0x73, 0x55, 0x33, 0x34, 0x35, 0x36, 0x37, 0x58, 0x60, 0x67})
        EXPECT_TRUE(contains(regs, reg)) << std::hex << reg;
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x55), 63);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x34), 0x0102);
    EXPECT_EQ(rig.bridge.routed_channels(), std::vector<int>{2});
    EXPECT_EQ(rig.link.fpga.peek(50), 0);  // channel mode single

    struct Case {
        const char* name;
        int range;
        std::uint32_t cali_mode;
        bool fullscale;
        bool codes;
    };
    const Case cases[] = {
        {"range 13 skips full scale, gains and offsets", 13, 0, false, false},
        {"a factory calibration running keeps the codes", 5, 1, true, false},
    };
    for (const Case& c : cases) {
        rig.bridge.clear_chip_writes();
        rig.link.fpga.clear_logs();
        cali->set_cali_mode(c.cali_mode);
        CHANNEL_HW_INFO rc = record(1, c.range);
        adc->apply_channel_mode(0, &rc);
        regs = written_regs();
        EXPECT_TRUE(contains(regs, 0x31) && contains(regs, 0x3A) && contains(regs, 0x73)) << c.name;
        EXPECT_EQ(contains(regs, 0x55), c.fullscale) << c.name;
        EXPECT_EQ(contains(regs, 0x34), c.codes) << c.name;
        EXPECT_EQ(contains(regs, 0x60), c.codes) << c.name;
        auto log = rig.link.fpga.write_log();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[log.size() - 3], (osc::sim::RegWrite{1034, 0xCCCC})) << c.name;
        EXPECT_EQ(log.back(), (osc::sim::RegWrite{1032, 1})) << c.name;
    }
    cali->set_cali_mode(0);
}

TEST_F(AdcTest, FineGainCodesSaturate) {
    adc->send_fine_gain(0, 1, 130, -200);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x35), 0x807F);
    // The same through the temperature correction: 10 degrees above the save temperature
    // add 12 codes to 120.
    temp.celsius = cali->get_save_temp() + 10.0f;
    EXPECT_EQ(adc->temp_gain_delta(), 12);
    cali->set_hgain(0, 3, 0, static_cast<std::int16_t>(static_cast<std::uint16_t>(0x8000 | 120)));
    CHANNEL_HW_INFO r = record(1, 3);
    adc->apply_channel_mode(0, &r);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x34), (0x80 + 12) << 8 | 127);
    for (float t : {-10.5f, 80.5f}) {
        temp.celsius = t;
        EXPECT_EQ(adc->temp_gain_delta(), 0);
    }
    temp.answers = false;
    EXPECT_EQ(adc->temp_gain_delta(), 0);
}

TEST_F(AdcTest, DualModeCoresFollowThePartner) {
    struct Case {
        int ch;
        unsigned mask;
        int first_branch;
    };
    const Case cases[] = {{0, 0x3, 3}, {1, 0x3, 1}, {1, 0x6, 3}, {2, 0xC, 3}, {2, 0x6, 1}, {3, 0x9, 1}};
    for (const Case& c : cases) {
        for (int e = 0; e < 4; ++e)
            cali->set_dport_gain(c.ch, 6, e, static_cast<std::int16_t>(0x0101 * (e + 1)));
        for (int reg = 0x34; reg <= 0x37; ++reg)
            adc->send_fine_gain(0, reg - 0x34, 0, 0);
        CHANNEL_HW_INFO r = record(2, 6, c.mask);
        adc->apply_channel_mode(c.ch, &r);
        // The first pair of words (G0/G1 upper, G2/G3 lower for channels 1 and 2 alone).
        int first_word = (c.ch == 1 && (c.mask & 1)) || (c.ch == 2 && !(c.mask & 8)) ? 3 : 1;
        EXPECT_EQ(rig.bridge.chip_reg(0, 0x34 + c.first_branch), 0x0101 * first_word) << c.ch << " " << c.mask;
        EXPECT_EQ(rig.bridge.chip_reg(0, 0x34 + c.first_branch - 1), 0x0101 * (first_word + 1)) << c.ch;
    }
}

TEST_F(AdcTest, GainStepsMoveTheCodes) {
    CHANNEL_HW_INFO r = record(1, 4);
    float ratios[8] = {0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f};
    EXPECT_EQ(adc->calibration_gain(1, &r, ratios), 8u * 19u);
    EXPECT_EQ(cali->get_hgain(1, 4)[2], 19 << 8 | 19);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x36), 19 << 8 | 19);

    rig.bridge.clear_chip_writes();
    float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(adc->calibration_gain(1, &r, ones), 0u);
    EXPECT_TRUE(contains(written_regs(), 0x37));
    // A step below zero: both codes go negative (19 - 39) and keep their two's-complement bytes.
    float high[8] = {1.02f, 1.02f, 1.02f, 1.02f, 1.02f, 1.02f, 1.02f, 1.02f};
    EXPECT_EQ(adc->calibration_gain(1, &r, high), 4u * 78u);
    EXPECT_EQ(static_cast<std::uint16_t>(cali->get_hgain(1, 4)[2]), 0xECEC);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x36), 0xECEC);

    CHANNEL_HW_INFO q = record(3, 4);
    float low[8] = {0.5f, 1, 0.5f, 1, 0.5f, 1, 0.5f, 1};
    EXPECT_EQ(adc->calibration_gain(2, &q, low), 985u);
    EXPECT_EQ(cali->get_gain_row(2, 4)->adc_gain_margeX1[0], 127);  // saturated
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x35), 127);
}

TEST_F(AdcTest, OffsetStepsMoveTheCodes) {
    CHANNEL_HW_INFO r = record(1, 9);
    float flat[8] = {2000.2f, 2000.9f, 1999.8f, 2000.1f, 2000, 2000, 2000.5f, 1999.9f};
    testing::internal::CaptureStdout();
    EXPECT_EQ(adc->calibration_offset(0, &r, flat), 0u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("finish"), std::string::npos);

    float lanes[8] = {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2016};  // mean 2002
    // Low lanes 2 below the mean, the last 14 above: -2/0.7112 and +14/0.7112 codes, the
    // change summed per pair: 5 + 5 + 5 + 22.
    EXPECT_EQ(adc->calibration_offset(0, &r, lanes), 37u);
    std::int16_t* f = cali->get_sport_offset(0, 5);
    EXPECT_EQ(f[0], -2);
    EXPECT_EQ(f[7], 19);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x60), static_cast<std::uint16_t>(-2) & 0x3FFF);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x67), 19);

    cali->set_sport_offset(0, 5, 0, 8191);
    float high_first[8] = {2010, 2000, 2000, 2000, 2000, 2000, 2000, 2000};
    adc->calibration_offset(0, &r, high_first);
    EXPECT_EQ(f[0], 8191);
}

TEST_F(AdcTest, FullScaleSteps) {
    struct Case {
        float v;
        int start;
        int expect;
    };
    const Case cases[] = {{1.002f, 32, 32}, {1.01f, 32, 33}, {1.01f, 63, 63}, {0.99f, 32, 31}, {0.99f, 0, 0}};
    for (const Case& c : cases) {
        cali->set_adc_fs(1, 0, 0, static_cast<std::int16_t>(c.start));
        EXPECT_EQ(adc->step_fullscale(1, 0, &c.v), 0);
        EXPECT_EQ(cali->get_adc_fs(1, 0)[0], c.expect) << c.v << " from " << c.start;
    }
    adc->reset_fine_gain();
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x55), 32);
    EXPECT_EQ(rig.bridge.chip_reg(0, 0x37), 0x2F2F);
}

TEST_F(AdcTest, CleanPhaseOnlyInSingleMode) {
    cali->set_phase_code(1, 2, 0, 5.0f);
    CHANNEL_HW_INFO dual = record(2, 5);
    adc->clean_phase(1, &dual);
    EXPECT_EQ(cali->get_phase_code(1, 2)[0], 5.0f);
    CHANNEL_HW_INFO single = record(1, 5);
    adc->clean_phase(1, &single);
    EXPECT_EQ(cali->get_phase_code(1, 2)[0], 0.0f);
    EXPECT_EQ(cali->get_phase_code(1, 5)[0], 16.0f);
    EXPECT_EQ(cali->get_phase_code(1, 5)[2], 32.0f);
    EXPECT_EQ(rig.bridge.chip_reg(1, 0x71), 128);
}

// Stopped, the converter keeps the mode of the stored record: the analog channels with data
// choose it, but the digital channels always take the four-input mode (a single-input mode
// left from the stop would outlive the next run when only the digital channels are on).
TEST_F(AdcTest, StoppedModeFollowsTheRecordAndTheDigitalChannels) {
    int valid = 0;
    bool digital = false;
    FrontEndLinks& core = front_end_links();
    core.acq_status = [] { return 0; };
    core.data_valid = [&valid](int ch) { return ch < valid; };
    core.digital_channels_on = [&digital] { return digital; };
    struct Case {
        const char* name;
        int valid;
        bool digital;
        int mode; // register 50: 0 single, 1 dual, 2 quad
    } cases[] = {
        {"one channel with data", 1, false, 0},
        {"two channels with data", 2, false, 1},
        {"one channel with data and the digital channels", 1, true, 2},
        {"only the digital channels", 0, true, 2},
    };
    for (const Case& c : cases) {
        valid = c.valid;
        digital = c.digital;
        rig.link.fpga.write(50, 7);
        CHANNEL_HW_INFO r = record(1, 5);
        adc->apply_channel_mode(0, &r);
        EXPECT_EQ(rig.link.fpga.peek(50), c.mode) << c.name;
    }
}

// The factory window's LVDS drive current: one code for the three lane groups of register 17.
TEST_F(AdcTest, LvdsCurrentCodeGoesToEveryGroupOfRegister17) {
    for (const int code : {0, 5, 7}) {
        rig.link.fpga.clear_logs();
        adc->set_adc_lvds_current(code);
        const auto log = rig.link.fpga.write_log();
        ASSERT_EQ(log.size(), 1u) << code;
        EXPECT_EQ(log[0], (osc::sim::RegWrite{17, static_cast<std::uint16_t>(code | code << 4 | code << 8)})) << code;
    }
}

} // namespace
