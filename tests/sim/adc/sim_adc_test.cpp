#include "sim/adc/SimAdcBridge.h"
#include "sim/adc/SimAdcCodeModel.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

namespace {

using namespace osc::sim;

// Bridge transactions as the FPGA's SPI master drives them.
struct BridgeRig {
    SimFpga fpga;
    SimAdcBridge adc{fpga};
    void write(int chip, int reg, std::uint16_t v) {
        fpga.write(20, 0);
        fpga.write(24, v);
        fpga.write(26, static_cast<std::uint16_t>(0x8000 | chip << 8 | reg));
        fpga.write(20, 1);
    }
    std::uint16_t read(int chip, int reg) {
        fpga.write(20, 0);
        fpga.write(24, 0);
        fpga.write(26, static_cast<std::uint16_t>(0x8000 | chip << 8 | 0x80 | reg));
        fpga.write(20, 1);
        return fpga.read(4978);
    }
};

TEST(SimAdcBridge, ChipRegistersRoutingAndRate) {
    BridgeRig r;
    r.write(1, 0x26, 0xA500);
    EXPECT_EQ(r.read(1, 0x26), 0xA500);
    EXPECT_EQ(r.read(0, 0x26), 0);
    EXPECT_EQ(r.read(0, 0x7D), SimAdcBridge::kChipId);

    r.write(0, 0x31, 2);
    r.write(0, 0x3A, 0x0808);
    r.write(0, 0x3B, 0x0202);
    EXPECT_EQ(r.adc.routed_channels(), (std::vector<int>{0, 2}));
    r.write(0, 0x31, 1);
    EXPECT_EQ(r.adc.routed_channels(), (std::vector<int>{2}));

    const std::pair<int, double> rates[] = {{0, 1.25e9}, {1, 625e6}, {2, 312.5e6}};
    for (auto [mode, rate] : rates) {
        r.fpga.write(50, static_cast<std::uint16_t>(mode));
        EXPECT_EQ(r.adc.sample_rate(), rate);
    }
}

// A program that runs for days writes the chips at every range change: the log keeps the
// latest writes, in order, and stays bounded.
TEST(SimAdcBridge, ChipWriteLogKeepsTheLatestWritesBounded) {
    BridgeRig r;
    constexpr int kWrites = 200000;
    for (int i = 0; i < kWrites; ++i)
        r.write(i & 3, 0x26, static_cast<std::uint16_t>(i));
    const std::vector<SimAdcChipWrite> log = r.adc.chip_writes();
    ASSERT_FALSE(log.empty());
    EXPECT_LT(log.size(), static_cast<std::size_t>(kWrites));
    EXPECT_EQ(log.back().value, static_cast<std::uint16_t>(kWrites - 1));
    for (std::size_t i = 1; i < log.size(); ++i)
        ASSERT_EQ(static_cast<std::uint16_t>(log[i].value - log[i - 1].value), 1) << i;
}

TEST(SimAdcBridge, LaneReadBacksFollowTheWindow) {
    BridgeRig r;
    r.adc.set_lane_window(0, 0, {6, 11, 3});
    r.adc.set_lane_window(0, 1, {0, 4, 7});
    for (int t : {5, 6, 11, 12}) {
        r.fpga.write(0x428, static_cast<std::uint16_t>(t | t << 8));
        r.fpga.write(0x458, 0);
        EXPECT_EQ(r.fpga.read(0x10B4), 0);
        r.fpga.write(0x458, 1);
        r.fpga.write(0x458, 0);
        EXPECT_NE(r.fpga.read(0x10B4), 0);
        std::uint16_t w = r.fpga.read(0x1080);
        bool in0 = t >= 6 && t <= 11;
        bool in1 = t <= 4;
        EXPECT_EQ((w & 0xF8) == 0, in0) << t;
        if (in0) {
            EXPECT_EQ(w & 0xFF, 3);
        }
        EXPECT_EQ(w <= 0x07FF, in1) << t;
    }
    r.adc.hold_ready(true);
    r.fpga.write(0x458, 1);
    EXPECT_EQ(r.fpga.read(0x10B4), 0);
}

TEST(SimAdcCodeModel, ClosedLoopFromTheFrontEndState) {
    osc::test::TempRoot root;
    SimFrontEnd fe;  // nothing sent yet: mid code
    SimAdcCodeModel model(fe);
    EXPECT_EQ(model.code(0, 1.0, 0, 0), 2048);
    EXPECT_NE(model.board_zero(5, 0), 31968.0);
    EXPECT_NE(model.board_gain(5), 0.304106);
    model.use_exact_defaults(true);
    EXPECT_EQ(model.board_zero(5, 1), 31968.0);
    EXPECT_EQ(model.board_gain(12), 0.25887);
}

TEST(SimAdcBridge, LaneErrorsAreCorrectedByTheChipCodes) {
    BridgeRig r;
    EXPECT_EQ(r.adc.lane_gain(0, 3), 1.0);
    SimAdcErrors e;
    e.on = true;
    e.gain[1] = 0.99;
    e.offset[2] = 5.0;
    r.adc.set_errors(e);
    EXPECT_NEAR(r.adc.lane_gain(0, 1), 0.99, 1e-12);
    // 19 fine-gain codes in the high byte of 0x34 make up for 1 %.
    r.write(0, 0x34, 19 << 8);
    EXPECT_NEAR(r.adc.lane_gain(0, 1), 0.99 * (1 + 19 * 1.5216 / 3000), 1e-12);
    // The level moves down 0.7112 codes per offset code: 7 codes take 5 away.
    r.write(0, 0x62, 7);
    EXPECT_NEAR(r.adc.lane_offset(0, 2), 5.0 - 7 * 0.7112, 1e-12);
    r.write(0, 0x62, 0x3FFF);  // -1 in 14 bits
    EXPECT_NEAR(r.adc.lane_offset(0, 2), 5.0 + 0.7112, 1e-12);
    r.write(0, 0x55, 33);
    EXPECT_NEAR(r.adc.lane_gain(0, 0), 1.0 / 1.002, 1e-12);
}

// The cores that deliver a channel's samples follow the routing, as the calibration steps
// of the dual and quad modes assume when they pick a branch for a pair of lanes.
TEST(SimAdcBridge, LaneErrorsFollowTheRoutedCores) {
    BridgeRig r;
    struct Case {
        const char* mode;
        std::uint16_t r31, r3b, r3a;
        int ch, lane, half;
    };
    const Case cases[] = {
        {"single", 1, 0x0202, 0x0202, 0, 5, 5},
        {"dual first", 2, 0x0202, 0x0404, 0, 2, 6}, {"dual first", 2, 0x0202, 0x0404, 0, 1, 5},
        {"dual second", 2, 0x0202, 0x0404, 1, 7, 3}, {"dual second", 2, 0x0202, 0x0404, 1, 4, 0},
        {"quad", 4, 0x0204, 0x0810, 0, 0, 6}, {"quad", 4, 0x0204, 0x0810, 0, 5, 7},
        {"quad", 4, 0x0204, 0x0810, 3, 1, 1},
    };
    SimAdcErrors e;
    e.on = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " CH" << c.ch + 1 << " lane " << c.lane);
        r.write(0, 0x31, c.r31);
        r.write(0, 0x3B, c.r3b);
        r.write(0, 0x3A, c.r3a);
        EXPECT_EQ(r.adc.core_half(c.ch, c.lane), c.half);
        e.gain = {1, 1, 1, 1, 1, 1, 1, 1};
        e.gain[static_cast<std::size_t>(c.half)] = 0.98;
        r.adc.set_errors(e);
        EXPECT_NEAR(r.adc.lane_gain(c.ch, c.lane), 0.98, 1e-12);
    }
}

} // namespace
