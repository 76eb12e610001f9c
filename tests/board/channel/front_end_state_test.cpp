// What the simulated board decodes from the drivers' words: every range with both couplings
// on every channel, the filter code and the pre-offset from the offset converter pair.
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "board/channel/VGA_LMH6518_SPI.h"
#include "tests/board/channel/front_end_rig.h"
#include "platform/mono_clock.h"
#include "board/channel/talvenoxa_io.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FrontEndStateTest : public osc::test::FrontEndTest {
protected:
    osc::ScopedFakeClock clock;
    VGA_LMH6518_SPI vga;
    talvenoxa_io io;
    DAC_MS5268_DUAL_CHIP dac;
};

TEST_F(FrontEndStateTest, EveryRangeAndCouplingReadsBackOnEveryChannel) {
    constexpr double kVoltsPerDiv[13] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10};
    for (int ch = 0; ch < 4; ++ch) {
        for (int range = 0; range <= 12; ++range) {
            for (int coupling : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "ch " << ch << " range " << range << " coupling " << coupling);
                CHANNEL_HW_INFO i;
                i.v_range = static_cast<std::int8_t>(range);
                i.coupling = static_cast<std::uint8_t>(coupling);
                i.bandwidth_limit = static_cast<std::uint8_t>(range % 2);
                testing::internal::CaptureStdout();
                vga.set_gain(ch, &i);
                testing::internal::GetCapturedStdout();
                io.set_channel(ch, &i);
                io.send_cmd();
                osc::sim::FrontEndState s = fe.channel_state(ch);
                EXPECT_EQ(s.range_index, range);
                EXPECT_DOUBLE_EQ(s.volts_per_div, kVoltsPerDiv[range]);
                EXPECT_EQ(s.coupling, coupling);
                EXPECT_EQ(s.filter_code, range % 2 ? 1 : 4);
            }
        }
    }
}

TEST_F(FrontEndStateTest, PreOffsetComesFromTheChannelsFineAndCoarseLines) {
    struct Pair {
        int fine, coarse;
    } lines[4] = {{0, 4}, {2, 6}, {10, 12}, {8, 14}};
    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_FALSE(fe.channel_state(ch).pre_offset_valid);
        const int c = 30000 + ch, x = c + 17;
        ASSERT_TRUE(dac.write_code(lines[ch].fine, x));
        ASSERT_TRUE(dac.write_code(lines[ch].coarse, c));
        auto s = fe.channel_state(ch);
        ASSERT_TRUE(s.pre_offset_valid);
        EXPECT_NEAR(s.pre_offset, c + 17 * 0.029182879, 1e-9);
    }
    EXPECT_EQ(fe.channel_state(5).range_index, -1);
}

} // namespace
