// The simulated board as the running program has it keeps nothing of what it is sent: a
// remote client that changes ranges and offsets for hours, and the lamp frames of every
// acquisition, leave its memory where it was.
#include "app/sim_board.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/panel/SimPanel.h"
#include "platform/sys_path.h"
#include "tests/support/heap_in_use.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace osc::sim;

// What one range and offset change sends the board, roughly: words to both offset
// converters and the generator's converter, a clock chip write and read, an amplifier and a
// relay word, FPGA register writes, an ADC chip write through the FPGA's bridge and a bulk
// read request.
void one_change(int i) {
    SimFrontEnd& fe = sim_front_end();
    const auto code = static_cast<std::uint8_t>(i);
    const std::uint8_t dac_word[4] = {0x10, 0x01, code, 0x4F};
    const std::uint8_t gen_frame[2] = {0x20, code};
    ASSERT_EQ(fe.dac_low.spi_write(dac_word, 4, 0), 4);
    ASSERT_EQ(fe.dac_high.spi_write(dac_word, 4, 0), 4);
    ASSERT_EQ(fe.dac_low.spi_write(gen_frame, 2, 0), 2);
    const std::uint8_t clock_address[2] = {0x00, 0x10}, clock_write[2] = {0x40, code}, clock_read[2] = {0x80, 0};
    for (const std::uint8_t* m : {clock_address, clock_write, clock_read})
        ASSERT_EQ(fe.clock.spi_write(m, 2, 0), 2);
    const std::uint8_t word[2] = {0x01, code};
    ASSERT_EQ(fe.amplifiers[i & 3].spi_write(word, 2, 0), 2);
    ASSERT_EQ(fe.relay.spi_write(word, 2, 0), 2);

    SimFpga& fpga = sim_fpga();
    const std::uint8_t reg_write[4] = {0x40, 0x00, code, 0x00};
    std::uint8_t rx[4] = {};
    fpga.spi_frame(reg_write, rx, osc::SpiDir::write);
    fpga.write(SimAdcBridge::kRegGo, 0);
    fpga.write(SimAdcBridge::kRegData, static_cast<std::uint16_t>(i));
    fpga.write(SimAdcBridge::kRegCmd, static_cast<std::uint16_t>(0x8000 | (i & 3) << 8 | 0x26));
    fpga.write(SimAdcBridge::kRegGo, 1);
    fpga.bulk_request(64, 64);
}

TEST(SimBoardLogs, ChipsAndFpgaKeepNothingOfTheChangesTheyAreSent) {
    sim_board_keep_no_logs();
    SimAdcBridge& adc = sim_adc_bridge();  // on the FPGA's bridge registers from here on
    int i = 0;
    const std::size_t grew = osc::test::steady_growth([&i] { one_change(i++); }, 3000);
    EXPECT_LT(grew, 4096u) << "bytes kept over 3,000 changes";

    SimFrontEnd& fe = sim_front_end();
    EXPECT_EQ(fe.clock.reg(0x10), static_cast<std::uint8_t>(i - 1)) << "the chips still take every word";
    EXPECT_EQ(adc.chip_reg((i - 1) & 3, 0x26), static_cast<std::uint16_t>(i - 1));
    EXPECT_TRUE(fe.dac_low.log().empty());
    EXPECT_TRUE(fe.dac_low.words().empty());
    EXPECT_TRUE(fe.dac_low.decoded().empty());
    EXPECT_TRUE(fe.dac_low.generator_frames().empty());
    EXPECT_TRUE(fe.clock.writes().empty());
    EXPECT_TRUE(fe.clock.reads().empty());
    EXPECT_TRUE(fe.amplifiers[0].log().empty());
    EXPECT_TRUE(sim_fpga().write_log().empty());
    EXPECT_TRUE(sim_fpga().frame_log().empty());
    EXPECT_TRUE(sim_fpga().bulk_log().empty());
    EXPECT_TRUE(adc.chip_writes().empty());
}

// The instrument writes the key panel's lamps with every acquisition: the panel takes the
// frames and keeps none.
TEST(SimBoardLogs, ThePanelKeepsNoLampFrames) {
    osc::test::TempRoot root;
    SimPanel& panel = sim_panel();
    ASSERT_TRUE(panel.start());
    sim_board_keep_no_logs();
    const int fd = ::open(osc::sys_path("/dev/ttyS3").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios raw;
    ASSERT_EQ(tcgetattr(fd, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &raw), 0);
    auto send = [fd](std::uint8_t id, std::uint8_t value) {
        const std::uint8_t frame[6] = {0x55, 0x06, 0x01, id, value, 0x00};
        return ::write(fd, frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
    };

    const std::size_t before = osc::test::heap_in_use();
    constexpr int kFrames = 5000;
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(send(static_cast<std::uint8_t>(i % 20), static_cast<std::uint8_t>(i & 1)));
    for (int i = 0; i < 10000 && panel.led_frames_taken() < kFrames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::uint64_t taken = panel.led_frames_taken();
    const std::size_t after = osc::test::heap_in_use();
    const std::size_t kept = panel.led_frames().size();
    ::close(fd);
    panel.stop();

    ASSERT_EQ(taken, static_cast<std::uint64_t>(kFrames));
    EXPECT_EQ(kept, 0u);
    EXPECT_LT(after > before ? after - before : 0, 16384u) << "bytes kept over 5,000 lamp frames";
}

} // namespace
