#include "tests/board/channel/front_end_rig.h"
#include "platform/mono_clock.h"
#include "board/channel/talvenoxa_io.h"

#include <gtest/gtest.h>

namespace {

using osc::test::bytes;

CHANNEL_HW_INFO info(int v_range, int coupling) {
    CHANNEL_HW_INFO i;
    i.v_range = static_cast<std::int8_t>(v_range);
    i.coupling = static_cast<std::uint8_t>(coupling);
    return i;
}

class RelayWordTest : public osc::test::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        osc::set_hw_delay_scale(1.0);
    }
    void TearDown() override {
        osc::set_hw_delay_scale(0.0);
        set_mso_io_sources({});
        FrontEndTest::TearDown();
    }
    osc::ScopedFakeClock clock;
};

TEST_F(RelayWordTest, TheFirstSendGoesOutEvenForWordZeroAndLaterOnlyOnChange) {
    talvenoxa_io io;
    std::int64_t t0 = osc::mono_ms();
    io.send_cmd();
    io.send_cmd();
    EXPECT_EQ(osc::mono_ms() - t0, 20);  // one transmission, one settling wait
    auto ci = info(11, 0);
    io.set_channel(2, &ci);
    io.send_cmd();
    auto log = fe.relay.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].tx, bytes({0x01, 0x00}));
    EXPECT_EQ(log[1].tx, bytes({0xE1, 0x00}));
    EXPECT_EQ(log[1].speed_hz, 33920u);
    EXPECT_EQ(log[1].mode, 0u);
    EXPECT_EQ(fe.relay.rejected(), 0);
}

TEST_F(RelayWordTest, ChannelBitsByRangeAndCoupling) {
    struct Case {
        const char* name;
        int ch, v_range, coupling;
        std::uint16_t word;
    } cases[] = {
        {"CH1 range 6 AC", 0, 6, 1, 1 << 6},
        {"CH1 range 12 DC", 0, 12, 0, 0xE0},
        {"CH2 range 5 DC", 1, 5, 0, 1 << 1},
        {"CH3 range 11 DC", 2, 11, 0, 0xE000},
        {"CH4 range 10 AC", 3, 10, 1, 0x0C00},
        {"CH4 above the top range", 3, 40, 1, 0x0C00},
        {"CH2 below 0", 1, -3, 1, 0},
        {"no such channel", 4, 12, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvenoxa_io io;
        auto ci = info(c.v_range, c.coupling);
        io.set_channel(c.ch, &ci);
        EXPECT_EQ(io.word(), c.word);
    }
    talvenoxa_io io;
    auto a = info(12, 0);
    io.set_channel(0, &a);
    auto b = info(6, 1);
    io.set_channel(0, &b);  // a channel's bits are replaced, not added
    EXPECT_EQ(io.word(), 1 << 6);
    io.clear();
    EXPECT_EQ(io.word(), 0);
}

TEST_F(RelayWordTest, AWordThatDidNotGoOutIsSentAgainByTheNextSend) {
    talvenoxa_io io;
    fe.relay.set_failing(true);
    io.send_cmd();
    fe.relay.set_failing(false);
    io.send_cmd();
    EXPECT_EQ(fe.relay.word(), 0x0100);

    fe.relay.detach();
    talvenoxa_io late;  // the node is missing when the driver comes up
    fe.relay.attach();
    auto ci = info(7, 0);
    late.set_channel(3, &ci);
    late.send_cmd();
    EXPECT_EQ(fe.relay.word(), 0x0100 | 0x0600);
}

TEST_F(RelayWordTest, UpdateAllTakesTheChannelModelsAndSendsNothing) {
    talvenoxa_io io;
    io.update_all();  // no models yet: the word stays
    EXPECT_EQ(io.word(), 0);
    set_mso_io_sources({[](int ch, CHANNEL_HW_INFO* i) {
                            *i = info(ch == 2 ? 11 : 0, 0);
                            return true;
                        },
                        nullptr});
    io.update_all();
    EXPECT_EQ(io.word(), 0xE000 | 1 << 5 | 1 << 1 | 1 << 9);
    EXPECT_TRUE(fe.relay.log().empty());
}

} // namespace
