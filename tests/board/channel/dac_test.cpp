#include "board/channel/DAC_128S085.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "tests/board/channel/front_end_rig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Words = std::vector<std::uint32_t>;

class DacTest : public osc::test::FrontEndTest {
protected:
    DAC_MS5268_DUAL_CHIP dac;
};

TEST_F(DacTest, ACodeIsLoadedThenLatchedOnTheLinesConverter) {
    EXPECT_TRUE(dac.write_code(3, 0x1234));
    EXPECT_TRUE(dac.write_code(9, 0x8000));
    EXPECT_EQ(fe.dac_low.words(), (Words{0x0031234F, 0x0131234F}));
    EXPECT_EQ(fe.dac_high.words(), (Words{0x0018000F, 0x0118000F}));
    for (const auto& m : fe.dac_low.log()) {
        EXPECT_TRUE(m.plain_write);
        EXPECT_EQ(m.mode, 2u);
    }
    EXPECT_EQ(fe.dac_low.output(3), 0x1234);
    EXPECT_EQ(fe.dac_high.output(9), 0x8000);
}

TEST_F(DacTest, OutOfRangeCodesVoltagesAndLinesAreRefusedWithoutTraffic) {
    std::uint32_t c = 0xFFFF;
    EXPECT_TRUE(dac.clamp_code(&c));  // the clamp accepts what the write refuses
    EXPECT_FALSE(dac.write_code(5, 0xFFFF));
    EXPECT_EQ(dac.voltage_to_code(4096000), 0xFFFFu);
    EXPECT_FALSE(dac.write_voltage(0, 4096000));
    EXPECT_FALSE(dac.write_voltage(0, -1));
    EXPECT_FALSE(dac.write_code(16, 1));
    EXPECT_FALSE(dac.write_code(-1, 1));
    EXPECT_TRUE(fe.dac_low.log().empty());
    EXPECT_TRUE(fe.dac_high.log().empty());
    c = 0x10000;
    EXPECT_FALSE(dac.clamp_code(&c));
    EXPECT_EQ(c, 0xFFFFu);
    // Full scale converts back to full scale (the product needs more than 32 bits).
    EXPECT_EQ(dac.code_to_voltage(0xFFFF), 4096000.0);
    EXPECT_TRUE(dac.write_voltage(1, 2499999));
    EXPECT_EQ(fe.dac_low.output(1), static_cast<int>(2499999.0 * 65535 / 4096000));
}

TEST_F(DacTest, InitSendsTheSetUpWordsToBothConverters) {
    EXPECT_TRUE(dac.init());
    const Words init{0x0700000F, 0x04000000, 0x08000000};
    EXPECT_EQ(fe.dac_low.words(), init);
    EXPECT_EQ(fe.dac_high.words(), init);
}

TEST_F(DacTest, AMissingNodeFailsTheWriteAndTheProcessGoesOn) {
    fe.dac_high.detach();
    EXPECT_FALSE(dac.write_code(9, 0x100));
    EXPECT_FALSE(dac.init());
    EXPECT_TRUE(dac.write_code(1, 0x100));
}

TEST_F(DacTest, GeneratorConverterFramesAreKeptApart) {
    DAC_128S085 gen;
    EXPECT_TRUE(gen.init());
    EXPECT_TRUE(gen.write_code(3, 0x123));
    EXPECT_FALSE(gen.write_code(11, 2048));  // no path to a second converter
    EXPECT_FALSE(gen.write_code(2, 4096));
    EXPECT_FALSE(gen.write_voltage(0, 2500000));  // code 4096
    auto frames = fe.dac_high.generator_frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].raw, 0x9000);
    EXPECT_EQ(frames[1].raw, 0x3123);
    EXPECT_EQ(fe.dac_high.generator_output(3), 0x123);
    EXPECT_TRUE(fe.dac_high.words().empty());
    for (const auto& m : fe.dac_high.log()) {
        EXPECT_EQ(m.speed_hz, 1000000u);
        EXPECT_EQ(m.mode, 2u);
        EXPECT_FALSE(m.plain_write);
    }
    EXPECT_EQ(gen.code_to_voltage(4095), 2499389.0);
}

} // namespace
