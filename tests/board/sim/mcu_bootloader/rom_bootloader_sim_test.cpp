// The simulated ROM bootloader spoken to byte by byte, as a host on its serial line would.
#include "board/sim/mcu_bootloader/RomBootloaderSim.h"
#include "board/sim/mcu_bootloader/sim_gpio_lines.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using osc::sim::RomBootloaderSim;
using osc::sim::set_sim_gpio_level;

constexpr std::uint8_t ACK = 0x79, NACK = 0x1F;

class RomBootloader : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(osc::sim::create_sim_gpio_lines({65, 66}));
        ASSERT_TRUE(sim.start());
        fd = ::open(root.host("/dev/ttyS4").c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        t.c_cc[VMIN] = 0;
        ::tcsetattr(fd, TCSANOW, &t);
    }
    void TearDown() override { ::close(fd); }

    // Sends bytes and collects the answer: stops after `expect` bytes, or after a read found
    // nothing for `silence_ds` tenths of a second. The wait is the kernel's and the simulator's
    // thread may be scheduled late on a busy machine, so an answer is waited for generously;
    // only where silence is the expected answer is the wait short.
    Bytes xfer(const Bytes& out, size_t expect, cc_t silence_ds = 20) {
        termios t{};
        ::tcgetattr(fd, &t);
        t.c_cc[VTIME] = silence_ds;
        ::tcsetattr(fd, TCSANOW, &t);
        if (!out.empty() && ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
            return {};
        Bytes in;
        std::uint8_t b;
        while (in.size() < expect && ::read(fd, &b, 1) == 1)
            in.push_back(b);
        return in;
    }
    void reset(bool bootloader) {
        set_sim_gpio_level(65, bootloader);
        set_sim_gpio_level(66, false);
        set_sim_gpio_level(66, true);
    }
    static Bytes address(std::uint32_t a, bool good_sum = true) {
        Bytes b{std::uint8_t(a >> 24), std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a)};
        b.push_back(std::uint8_t((b[0] ^ b[1] ^ b[2] ^ b[3]) ^ (good_sum ? 0 : 1)));
        return b;
    }

    osc::test::TempRoot root;
    RomBootloaderSim sim{RomBootloaderSim::Config{}};
    int fd = -1;
};

TEST_F(RomBootloader, AnswersOnlyAfterAResetWithBoot0High) {
    EXPECT_EQ(xfer({0x7F}, 1, 3), Bytes{}) << "the application ignores the line";
    reset(false);
    EXPECT_EQ(xfer({0x7F}, 1, 3), Bytes{});
    reset(true);
    EXPECT_EQ(xfer({0x7F}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0x00, 0xFF}, 10), (Bytes{ACK, 6, 0x31, 0x00, 0x01, 0x02, 0x11, 0x31, 0x43, ACK}));
    EXPECT_EQ(xfer({0x02, 0xFD}, 5), (Bytes{ACK, 1, 0x04, 0x40, ACK}));
    EXPECT_EQ(xfer({0x31, 0x00}, 1), Bytes{NACK}) << "command without its complement";
}

TEST_F(RomBootloader, RefusesBadChecksumsAndAddresses) {
    reset(true);
    ASSERT_EQ(xfer({0x7F}, 1), Bytes{ACK});
    struct Case {
        const char* name;
        Bytes address;
    } bad_addresses[] = {
        {"address checksum", address(0x08000000, false)},
        {"below flash", address(0x07FFFF00)},
        {"past 64 KiB", address(0x08010000)},
    };
    for (const auto& c : bad_addresses) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xfer({0x31, 0xCE}, 1), Bytes{ACK});
        EXPECT_EQ(xfer(c.address, 1), Bytes{NACK});
    }

    // Four data bytes: count byte 3, data, XOR of both.
    const Bytes data{0x11, 0x22, 0x33, 0x44};
    const std::uint8_t sum = 3 ^ 0x11 ^ 0x22 ^ 0x33 ^ 0x44;
    for (bool good : {false, true}) {
        EXPECT_EQ(xfer({0x31, 0xCE}, 1), Bytes{ACK});
        EXPECT_EQ(xfer(address(0x08000100), 1), Bytes{ACK});
        Bytes block{3};
        block.insert(block.end(), data.begin(), data.end());
        block.push_back(good ? sum : sum ^ 0xFF);
        EXPECT_EQ(xfer(block, 1), Bytes{std::uint8_t(good ? ACK : NACK)});
        EXPECT_EQ(sim.written_blocks().size(), good ? 1u : 0u);
    }
    // A block running past the end of flash is refused too.
    EXPECT_EQ(xfer({0x31, 0xCE}, 1), Bytes{ACK});
    EXPECT_EQ(xfer(address(0x0800FFFE), 1), Bytes{ACK});
    EXPECT_EQ(xfer({3, 1, 2, 3, 4, 3 ^ 1 ^ 2 ^ 3 ^ 4}, 1), Bytes{NACK});

    // Read back what was written.
    EXPECT_EQ(xfer({0x11, 0xEE}, 1), Bytes{ACK});
    EXPECT_EQ(xfer(address(0x08000100), 1), Bytes{ACK});
    EXPECT_EQ(xfer({3, 0xFC}, 5), (Bytes{ACK, 0x11, 0x22, 0x33, 0x44}));

    // Erase of page 0 (1 KiB) by number leaves the rest; global erase clears everything.
    EXPECT_EQ(xfer({0x43, 0xBC}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0x00, 0x00, 0x00}, 1), Bytes{ACK});
    EXPECT_EQ(sim.flash()[0x100], 0xFF);
    EXPECT_EQ(xfer({0x43, 0xBC}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0xFF, 0x00}, 1), Bytes{ACK});
    EXPECT_EQ(sim.global_erases(), 1);
}

// A part that offers Extended Erase instead of Erase: Get lists 0x44, Erase is refused, the
// two-byte page list and the mass erase (0xFFFF) work; the fault file switches the mode.
TEST_F(RomBootloader, ExtendedEraseInsteadOfErase) {
    RomBootloaderSim::Faults f;
    f.extended_erase = true;
    sim.set_faults(f);
    reset(true);
    ASSERT_EQ(xfer({0x7F}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0x00, 0xFF}, 10), (Bytes{ACK, 6, 0x31, 0x00, 0x01, 0x02, 0x11, 0x31, 0x44, ACK}));
    EXPECT_EQ(xfer({0x43, 0xBC}, 1), Bytes{NACK}) << "Erase is not offered";

    sim.set_flash(Bytes(2048, 0x00));
    // Pages 1 only: count 0 (one page), page 0x0001, checksum over all four bytes.
    EXPECT_EQ(xfer({0x44, 0xBB}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0x00, 0x00, 0x00, 0x01, 0x01}, 1), Bytes{ACK});
    EXPECT_EQ(sim.flash()[0], 0x00);
    EXPECT_EQ(sim.flash()[1024], 0xFF);
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint8_t answer;
    } cases[] = {
        {"bad checksum", {0xFF, 0xFF, 0x01}, NACK},
        {"bank erase on a one-bank part", {0xFF, 0xFE, 0x01}, NACK},
        {"page past the flash", {0x00, 0x00, 0x00, 0x40, 0x40}, NACK},
        {"mass erase", {0xFF, 0xFF, 0x00}, ACK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xfer({0x44, 0xBB}, 1), Bytes{ACK});
        EXPECT_EQ(xfer(c.bytes, 1), Bytes{c.answer});
    }
    EXPECT_EQ(sim.flash()[0], 0xFF);
    EXPECT_EQ(sim.global_erases(), 1);

    // Back to Erase through the fault file, read at the next reset.
    root.write("/sim-state/mcu-fault/ttyS4", "nack-block 3 2");
    sim.stop();
    RomBootloaderSim::Config c;
    c.fault_file = "/sim-state/mcu-fault/ttyS4";
    c.part.extended_erase = true;
    RomBootloaderSim from_file(c);
    ASSERT_TRUE(from_file.start());
    ::close(fd);
    fd = ::open(root.host("/dev/ttyS4").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    reset(true);
    ASSERT_EQ(xfer({0x7F}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0x00, 0xFF}, 10), (Bytes{ACK, 6, 0x31, 0x00, 0x01, 0x02, 0x11, 0x31, 0x43, ACK}))
        << "the file's faults replace the configured mode";
    root.write("/sim-state/mcu-fault/ttyS4", "extended-erase");
    reset(true);
    ASSERT_EQ(xfer({0x7F}, 1), Bytes{ACK});
    EXPECT_EQ(xfer({0x00, 0xFF}, 10), (Bytes{ACK, 6, 0x31, 0x00, 0x01, 0x02, 0x11, 0x31, 0x44, ACK}));
}

TEST(RomBootloaderFaults, FromTheWordsOfTheFaultFile) {
    auto f = RomBootloaderSim::faults_from_text("silent\nnack-block 3 2 late 50 stop-after 7 extended-erase");
    EXPECT_TRUE(f.silent);
    EXPECT_EQ(f.nack_block, 3);
    EXPECT_EQ(f.nack_times, 2);
    EXPECT_EQ(f.late_ms, 50);
    EXPECT_EQ(f.stop_after_blocks, 7);
    EXPECT_TRUE(f.extended_erase);
    auto g = RomBootloaderSim::faults_from_text("nack-block 4 silent");
    EXPECT_EQ(g.nack_block, 4);
    EXPECT_EQ(g.nack_times, -1) << "times left out: always";
    EXPECT_TRUE(g.silent);
    EXPECT_FALSE(RomBootloaderSim::faults_from_text("").silent);
}

} // namespace
