// The simulated chips decode what reaches their nodes through the SPI seam.
#include "board/sim/frontend/SimFrontEnd.h"
#include "platform/spi_device_transport.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using osc::sim::SimFrontEnd;

class SimFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fe.attach()); }
    void TearDown() override { fe.detach(); }

    // Sends one transfer request to a node; the answer, or empty when it failed.
    std::vector<std::uint8_t> send(const char* node, std::vector<std::uint8_t> tx) {
        auto& t = osc::spi_device_transport();
        int h = t.open(node, true);
        if (h < 0)
            return {};
        std::vector<std::uint8_t> rx(tx.size());
        osc::SpiMessage m;
        m.tx = tx.data();
        m.rx = rx.data();
        m.len = static_cast<std::uint32_t>(tx.size());
        int r = t.transfer(h, m);
        t.close(h);
        return r > 0 ? rx : std::vector<std::uint8_t>{};
    }
    void dac_word(const char* node, std::uint32_t w) {
        send(node, {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                    static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
    }

    osc::test::TempRoot root;
    SimFrontEnd fe;
};

TEST_F(SimFrontEndTest, ClockChipAnswersAReadWithThePagedRegistersLastWrite) {
    for (auto [cmd, data] : std::vector<std::pair<int, int>>{{0x00, 0x01}, {0x40, 0x31}, {0x00, 0x3F}, {0x40, 0x54},
                                                             {0x40, 0x55}, {0x00, 0x01}, {0x40, 0x06}, {0x00, 0x3F},
                                                             {0x40, 0x11}, {0x00, 0x01}, {0x40, 0x31}, {0x00, 0x3F}})
        send("/dev/spidev0.7", {static_cast<std::uint8_t>(cmd), static_cast<std::uint8_t>(data)});
    auto rx = send("/dev/spidev0.7", {0x80, 0x00});
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx[1], 0x55);
    EXPECT_EQ(fe.clock.reg(0x063F), 0x11);
    EXPECT_EQ(fe.clock.writes().size(), 3u);
}

TEST_F(SimFrontEndTest, OnlyALatchedWellFormedWordMovesAConverterOutput) {
    dac_word("/dev/spidev0.0", 0x0031234F);
    EXPECT_EQ(fe.dac_low.output(3), -1);  // loaded, not latched
    dac_word("/dev/spidev0.0", 0x01312340);  // low nibble not 0xF
    dac_word("/dev/spidev0.0", 0x0700000F);  // control word
    EXPECT_EQ(fe.dac_low.output(3), -1);
    dac_word("/dev/spidev0.0", 0x0131234F);
    EXPECT_EQ(fe.dac_low.output(3), 0x1234);
    dac_word("/dev/spidev0.1", 0x0178000F);
    EXPECT_EQ(fe.dac_high.output(15), 0x8000);
    EXPECT_EQ(fe.dac_high.output(7), -1);
    EXPECT_EQ(fe.dac_low.decoded().size(), 4u);
}

TEST_F(SimFrontEndTest, RelayFramesWithoutBit8AreIgnored) {
    send("/dev/spidev0.6", {0xE0, 0x00});
    EXPECT_EQ(fe.relay.word(), -1);
    EXPECT_EQ(fe.relay.rejected(), 1);
    send("/dev/spidev0.6", {0xE1, 0x20});
    bool z = false;
    int code = 0;
    ASSERT_TRUE(fe.relay.channel(2, &z, &code));
    EXPECT_TRUE(z);
    EXPECT_EQ(code, 3);
    ASSERT_TRUE(fe.relay.channel(0, &z, &code));
    EXPECT_TRUE(z);
    EXPECT_EQ(code, 0);
}

TEST_F(SimFrontEndTest, RangePairsAreUniqueAndUnknownPairsHaveNoRange) {
    int pairs_of[13] = {};
    int found = 0;
    for (int code : {0, 1, 2, 3})
        for (int gain = 0; gain < 32; ++gain)
            if (int r = SimFrontEnd::range_of(code, gain); r >= 0) {
                ++found;
                ++pairs_of[r];
            }
    EXPECT_EQ(found, 13);
    for (int r = 0; r <= 12; ++r)
        EXPECT_EQ(pairs_of[r], 1) << r;
    EXPECT_EQ(SimFrontEnd::range_of(2, 16), -1);
    send("/dev/spidev0.2", {0x00, 0x00, 0x10});
    send("/dev/spidev0.6", {0x01, 0x40});  // CH1 attenuator code 1 with gain value 16: no range
    EXPECT_EQ(fe.channel_state(0).range_index, -1);
    EXPECT_EQ(fe.channel_state(0).coupling, 1);
}

TEST_F(SimFrontEndTest, NodesWithoutAChipAndFailingChipsRefuseTransfers) {
    EXPECT_LT(osc::spi_device_transport().open("/dev/spidev0.9", true), 0);
    fe.amplifiers[3].set_failing(true);
    EXPECT_TRUE(send("/dev/spidev0.5", {0, 0, 1}).empty());
    EXPECT_EQ(fe.amplifiers[3].word(), -1);
    EXPECT_TRUE(root.exists("/sys/class/hwmon/hwmon0/temp1_input"));
    EXPECT_TRUE(root.exists("/sys/class/gpio/gpio6/value"));
}

} // namespace
