#include "base/dev_time.h"
#include "board/channel/dev_uart_tty.h"
#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave appears below the root as the instrument's port.
class SerialPort : public ::testing::Test {
protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        std::filesystem::create_directories(root.host("/dev"));
        std::filesystem::create_symlink(ptsname(master), root.host("/dev/ttyS3"));
        ASSERT_GE(port.dev_init("/dev/ttyS3"), 0);
    }
    void TearDown() override {
        port.dev_close();
        if (master >= 0)
            close(master);
    }
    termios attrs() {
        termios t{};
        tcgetattr(port.fd(), &t);
        return t;
    }

    osc::test::TempRoot root;
    int master = -1;
    dev_uart_tty port;
};

TEST_F(SerialPort, RawEightNoneOneWithFiveSecondReads) {
    ASSERT_EQ(port.set_dev_param(115200, 8, 1, 'N'), 1);
    termios t = attrs();
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHOE | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (BRKINT | ISTRIP | ICRNL | IXON | IXANY | IXOFF), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VTIME], 50);
    EXPECT_EQ(t.c_cc[VMIN], 0);

    const char msg[] = "\x55\xAA\x0D\x0A";
    ASSERT_EQ(port.dev_write(msg, 4), 4);
    char got[8] = {};
    ASSERT_EQ(read(master, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), std::string(msg, 4));
    ASSERT_EQ(write(master, "\x03\x11", 2), 2);
    EXPECT_EQ(port.dev_read(got, sizeof got), 2);
    EXPECT_EQ(got[1], 0x11);
    EXPECT_EQ(port.dev_read(nullptr, 4), -1);
    EXPECT_EQ(port.dev_write(nullptr, 4), -1);
}

TEST_F(SerialPort, UnsupportedRatesAreRefusedSilentlyAndChangeNothing) {
    ASSERT_EQ(port.set_dev_param(9600, 8, 1, 'N'), 1);
    for (int rate : {4800, 100000, 0, -115200}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(port.set_dev_param(rate, 8, 1, 'N'), -1) << rate;
        std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "") << rate;
        termios t = attrs();
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600)) << rate;
    }
}

struct FrameCase {
    const char* name;
    int data_bits;
    int stop_bits;
    char parity;
    int result;
    tcflag_t cflag_set;
    tcflag_t cflag_clear;
    bool inpck;
};

class SerialFrame : public SerialPort, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SerialFrame, SetsFrameFormat) {
    const FrameCase& c = GetParam();
    testing::internal::CaptureStderr();
    EXPECT_EQ(port.set_dev_param(57600, c.data_bits, c.stop_bits, c.parity), c.result);
    testing::internal::GetCapturedStderr();
    if (c.result != 1)
        return;
    termios t = attrs();
    EXPECT_EQ(t.c_cflag & c.cflag_set, c.cflag_set);
    EXPECT_EQ(t.c_cflag & c.cflag_clear, 0u);
    EXPECT_EQ((t.c_iflag & INPCK) != 0, c.inpck);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SerialFrame,
    // A pseudo-terminal keeps no parity bit in its settings, so parity shows as input
    // parity checking only.
    ::testing::Values(FrameCase{"Even7", 7, 1, 'E', 1, CS7, CSTOPB, true},
                      FrameCase{"Odd8", 8, 1, 'o', 1, CS8, CSTOPB, true},
                      FrameCase{"NoneLowerCase", 8, 1, 'n', 1, CS8, CSTOPB, false},
                      // Space parity sends no parity bit; the stop bits follow the argument.
                      FrameCase{"SpaceTwoStop", 8, 2, 'S', 1, CS8 | CSTOPB, 0, true},
                      FrameCase{"SixDataBits", 6, 1, 'N', -1, 0, 0, false},
                      FrameCase{"UnknownParity", 8, 1, 'X', -1, 0, 0, false},
                      FrameCase{"ThreeStopBits", 8, 3, 'N', -1, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialPortOpen, MissingDeviceLeavesPortClosed) {
    osc::test::TempRoot root;
    dev_uart_tty port;
    testing::internal::CaptureStderr();
    EXPECT_EQ(port.dev_init("/dev/ttyS9"), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dev_uart::dev_init: open failed"), std::string::npos);
    EXPECT_EQ(port.fd(), -1);
}

TEST(DeviceClock, MillisecondsAndMicrosecondsFollowNanoseconds) {
    osc::ScopedFakeClock clk;
    clk->advance_ns(123'456'789);
    EXPECT_EQ(get_time_us(), static_cast<std::uint64_t>(get_time_ns() / 1000));
    EXPECT_EQ(get_time_ms(), static_cast<std::uint64_t>(get_time_ns() / 1000000));
    std::uint64_t stamp = get_time_ms();
    EXPECT_FALSE(time_ms_passed(stamp));
    clk->advance_ms(1);
    EXPECT_TRUE(time_ms_passed(stamp));
}

} // namespace
