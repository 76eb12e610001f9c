#include "board/channel/VGA_LMH6518_SPI.h"
#include "tests/board/channel/front_end_rig.h"
#include "platform/mono_clock.h"
#include "base/run_switches.h"

#include <gtest/gtest.h>

namespace {

using osc::test::bytes;

class VgaTest : public osc::test::FrontEndTest {
protected:
    static CHANNEL_HW_INFO info(int v_range, int limit) {
        CHANNEL_HW_INFO i;
        i.v_range = static_cast<std::int8_t>(v_range);
        i.bandwidth_limit = static_cast<std::uint8_t>(limit);
        return i;
    }
    osc::ScopedFakeClock clock;
    VGA_LMH6518_SPI vga;
};

TEST_F(VgaTest, AGainChangeSendsTheGainWithFilterZeroThenTheFilter) {
    auto i = info(0, 1);
    // The gain line is a debug line: printed with the console output on.
    const std::uint8_t console = get_run_switches()->enUart;
    get_run_switches()->enUart = 1;
    testing::internal::CaptureStdout();
    vga.set_gain(1, &i);
    std::string out = testing::internal::GetCapturedStdout();
    get_run_switches()->enUart = console;
    EXPECT_NE(out.find("debug:vga_level = 0  ch = 1"), std::string::npos);
    auto log = fe.amplifiers[1].log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].tx, bytes({0x00, 0x00, 0x10}));
    EXPECT_EQ(log[1].tx, bytes({0x00, 0x00, 0x50}));
    EXPECT_EQ(log[1].speed_hz, 2000000u);
    EXPECT_EQ(log[1].mode, 0u);
    vga.set_gain(1, &i);
    EXPECT_EQ(fe.amplifiers[1].log().size(), 2u);  // nothing changed, nothing sent
    EXPECT_TRUE(fe.amplifiers[0].log().empty());
}

TEST_F(VgaTest, GainFieldFromRangesValuesAndFilterCodes) {
    struct Case {
        const char* name;
        int v_range;
        int gain_bits;  // bit 4 and attenuation
    } cases[] = {
        {"above the top range uses 12", 15, 9}, {"below 0 uses 0", -1, 0x10}, {"range 6", 6, 0x19}, {"range 3", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto i = info(c.v_range, 0);
        vga.set_gain(2, &i);
        EXPECT_EQ(vga.word(2) & 0x1F, c.gain_bits);
        EXPECT_EQ((vga.word(2) >> 6) & 7, 4);
        EXPECT_EQ(fe.amplifiers[2].word(), vga.word(2));
    }
    vga.set_gain_value(3, 12.7f);
    EXPECT_EQ(vga.word(3) & 0x1F, 10);  // 12 & 0xF limited to 10, bit 4 clear
    vga.configure(3, 1, 0, 9);
    EXPECT_EQ(fe.amplifiers[3].filter_code(), 1);
    vga.set_gain_max(0);
    EXPECT_EQ(fe.amplifiers[0].gain_value(), 16);
    vga.set_gain_min(0);
    EXPECT_EQ(fe.amplifiers[0].gain_value(), 0);
    vga.set_gain_value(7, 3);  // no such channel: nothing changes anywhere
    vga.configure_default(-1, 0);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(vga.word(ch), vga.sent(ch));
}

TEST_F(VgaTest, AWordThatDidNotGoOutIsSentAgainByTheNextCall) {
    auto i = info(4, 0);
    fe.amplifiers[0].set_failing(true);
    vga.set_gain(0, &i);
    EXPECT_NE(vga.sent(0), vga.word(0));
    fe.amplifiers[0].set_failing(false);
    vga.set_gain(0, &i);
    EXPECT_EQ(vga.sent(0), vga.word(0));
    EXPECT_EQ(fe.amplifiers[0].word(), vga.word(0));

    fe.amplifiers[1].detach();
    testing::internal::CaptureStdout();
    vga.set_gain(1, &i);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("SPI open error!"), std::string::npos);
    fe.amplifiers[1].attach();
    vga.configure(1, 1, 0, 4);
    EXPECT_EQ(fe.amplifiers[1].word(), vga.word(1));
    EXPECT_EQ(fe.amplifiers[1].gain_value(), 3);
}

} // namespace
