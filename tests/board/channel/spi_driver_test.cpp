#include "tests/board/channel/front_end_rig.h"
#include "board/channel/spidev_driver.h"
#include "board/channel/spiWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using osc::test::RecordingChip;

class SpiDriverTest : public osc::test::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        chip.attach();
    }
    void TearDown() override {
        chip.detach();
        FrontEndTest::TearDown();
    }
    RecordingChip chip{"/dev/spidev1.0"};
};

TEST_F(SpiDriverTest, LongTransfersGoOutInRequestsOfAtMost4096Bytes) {
    std::vector<std::uint8_t> tx(10000), rx(10000, 0xEE);
    for (std::size_t i = 0; i < tx.size(); ++i)
        tx[i] = static_cast<std::uint8_t>(i * 7);
    spidev_driver spi;
    spi.init("/dev/spidev1.0", 0);
    ASSERT_GE(spi.get_fd(), 0);
    EXPECT_EQ(spi.transfer(tx.data(), rx.data(), 10000, 2000000), 0);
    EXPECT_EQ(spi.transfer(tx.data(), nullptr, 10000, 2000000), 0);
    auto log = chip.log();
    ASSERT_EQ(log.size(), 6u);
    const std::size_t sizes[3] = {4096, 4096, 1808};
    std::size_t off = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].tx.size(), sizes[i]);
        EXPECT_EQ(log[i].tx, std::vector<std::uint8_t>(tx.begin() + off, tx.begin() + off + sizes[i]));
        EXPECT_EQ(log[i].speed_hz, 2000000u);
        off += sizes[i];
    }
    EXPECT_EQ(rx[9999], 0);  // the receive side was filled to its end

    chip.clear_log();
    EXPECT_EQ(spi.transfer(nullptr, rx.data(), 10000, 2000000), 0);
    EXPECT_EQ(spi.transfer(tx.data(), rx.data(), 0, 2000000), 0);
    EXPECT_TRUE(chip.log().empty());
}

TEST_F(SpiDriverTest, AFailedRequestEndsTheTransferWithAFailure) {
    std::vector<std::uint8_t> tx(5000, 1);
    spidev_driver spi;
    spi.init("/dev/spidev1.0", 0);
    chip.set_failing(true);
    EXPECT_EQ(spi.transfer(tx.data(), nullptr, 5000, 1000000), -1);
    chip.set_failing(false);
    EXPECT_TRUE(chip.log().empty());

    spidev_driver missing;
    missing.init("/dev/spidev9.9", 0);
    EXPECT_LT(missing.get_fd(), 0);
    EXPECT_EQ(missing.transfer(tx.data(), nullptr, 2, 1000000), -1);
}

TEST_F(SpiDriverTest, AModeThatReadsBackDifferentlyIsReportedAndTheNodeStaysOpen) {
    chip.forced_mode = 1;
    testing::internal::CaptureStdout();
    spidev_driver spi;
    spi.init("/dev/spidev1.0", 2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("spi set SPI_IOC_WR_MODE32 failed!"), std::string::npos) << out;
    EXPECT_GE(spi.get_fd(), 0);
}

TEST_F(SpiDriverTest, AWriterOnAMissingNodeFailsInsteadOfEndingTheProcess) {
    spiWriter w;
    EXPECT_FALSE(w.open("/dev/spidev9.9", 2));
    EXPECT_FALSE(w.write_word(0x12345678));
    w.close();

    ASSERT_TRUE(w.open("/dev/spidev1.0", 2));
    EXPECT_TRUE(w.write_word(0x12345678));
    w.close();
    auto log = chip.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].plain_write);
    EXPECT_EQ(log[0].mode, 2u);
    EXPECT_EQ(log[0].tx, osc::test::bytes({0x12, 0x34, 0x56, 0x78}));
}

} // namespace
