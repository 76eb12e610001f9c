// The EEPROM device on the simulated I2C bus.
#include "tests/data/sys_param/eeprom_fixture.h"

#include "platform/command_policy.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(EepromTest, RangeLengthAndAddressMapping) {
    dev_eeprom* dev = get_dev_eeprom();
    ASSERT_NE(dev, nullptr);
    std::uint8_t buf[2049] = {};
    struct Case {
        const char* what;
        std::uint32_t addr, len;
        bool write;
        int result;
        const char* log;
    } cases[] = {
        {"ends at 2047", 2031, 16, true, 1, nullptr},
        {"reaches 2047", 2032, 16, true, 0, "dev_eeprom::addr_range_check:Address out of range 2048"},
        {"whole device read", 0, 2048, false, 0, "Address out of range 2048"},
        {"over the length limit", 0, 2049, false, 0, nullptr},
        {"nothing", 10, 0, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        int before = sim_i2c().eeprom().transfers();
        testing::internal::CaptureStdout();
        int r = c.write ? dev->write(c.addr, buf, c.len) : dev->read(c.addr, buf, c.len);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << c.what;
        if (c.log) {
            EXPECT_NE(out.find(c.log), std::string::npos) << c.what << ": " << out;
        }
        if (c.result == 0) {
            EXPECT_EQ(sim_i2c().eeprom().transfers(), before) << c.what << ": no bus traffic";
        }
    }
    EXPECT_EQ(dev->slave_addr(0x50, 0x0100), 0x51);
    EXPECT_EQ(dev->word_addr(0x0100), 0x00);
    EXPECT_EQ(dev->slave_addr(0x50, 2047), 0x57);
    EXPECT_EQ(dev->word_addr(2047), 0xFF);
}

TEST_F(EepromTest, TransfersAcrossBlocksAndBackToBack) {
    dev_eeprom* dev = get_dev_eeprom();
    std::uint8_t data[40];
    for (int i = 0; i < 40; ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    // 240..279 straddles the boundary between the first two blocks.
    EXPECT_EQ(dev->write(240, data, 40), 1);
    EXPECT_EQ(dev->write(300, data, 4), 1) << "right after another write";
    std::uint8_t back[40] = {};
    EXPECT_EQ(dev->read(240, back, 40), 2);
    EXPECT_EQ(std::memcmp(back, data, 40), 0);
    EXPECT_EQ(eeprom_bytes(0, 16), std::vector<std::uint8_t>(16, 0xFF)) << "no wrap onto block 0";
    EXPECT_EQ(eeprom_bytes(300, 4), std::vector<std::uint8_t>(data, data + 4));
}

TEST_F(EepromTest, FailedTransfersAreReported) {
    dev_eeprom* dev = get_dev_eeprom();
    std::uint8_t data[4] = {1, 2, 3, 4};
    sim_i2c().eeprom().fail_next_transfers(1);
    EXPECT_EQ(dev->write(100, data, 4), -1);
    std::uint8_t back[4] = {9, 9, 9, 9};
    sim_i2c().eeprom().fail_reads_in(100, 1);
    EXPECT_EQ(dev->read(100, back, 4), -1);
    EXPECT_EQ(back[0], 9) << "destination untouched";
}

TEST_F(EepromTest, MissingDeviceNodeRefusesEverything) {
    dev_eeprom_reset_for_restart();
    std::filesystem::remove(root.host(SimI2cTransport::DEVICE_NODE));
    EXPECT_TRUE(create_dev_eeprom());
    ASSERT_NE(get_dev_eeprom(), nullptr);
    std::uint8_t b[4] = {};
    EXPECT_EQ(get_dev_eeprom()->write(100, b, 4), 0);
    EXPECT_EQ(get_dev_eeprom()->read(100, b, 4), 0);
    int v = 0;
    keep(newDataCellIO<int>(CELL_STORE_EEPROM, "ee", &v, 5, 0, 9, nullptr));
    sys_param_init();
    EXPECT_EQ(v, 5);
}

TEST_F(EepromTest, DiagnosticWritesTheFirstSixteenBytes) {
    testing::internal::CaptureStdout();
    eeprom_test();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("EEPROM read data:0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 \r\n"),
              std::string::npos);
}

// A transfer reaches the chip's file whole or not at all: a writer killed at any moment
// leaves one of its patterns in every byte of the transfer, and the image keeps its size.
TEST_F(EepromTest, KilledWriterLeavesWholeTransfers) {
    const std::string file = root.host(SimEeprom::FILE_PATH);
    sim_i2c().eeprom().fill(0x00);
    constexpr std::uint32_t kAddr = 1024 + 20, kLen = 200;
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> pause_us(0, 2000);
    for (int round = 0; round < 100; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            std::uint8_t data[kLen];
            for (unsigned i = 1;; ++i) {
                std::memset(data, static_cast<int>(i & 0xFF), sizeof data);
                get_dev_eeprom()->write(kAddr, data, kLen);
                if (ready[1] >= 0) {
                    (void)!::write(ready[1], "r", 1);
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char r;
        ASSERT_EQ(::read(ready[0], &r, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::ifstream in(file, std::ios::binary);
        std::vector<char> image((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(image.size(), SimEeprom::SIZE) << "round " << round;
        for (std::uint32_t i = 1; i < kLen; ++i)
            ASSERT_EQ(image[kAddr + i], image[kAddr]) << "round " << round << ", byte " << i;
        EXPECT_EQ(image[kAddr - 1], 0) << "nothing written before the transfer";
        EXPECT_EQ(image[kAddr + kLen], 0) << "nothing written after the transfer";
    }
}

// On the simulated board the chip's write cycle is over at once; a chip with the real
// cycle holds the bus busy after each write, and the device waits it out.
TEST_F(EepromTest, WritesWaitOutTheChipsWriteCycle) {
    dev_eeprom* dev = get_dev_eeprom();
    std::uint8_t data[4] = {5, 6, 7, 8};
    const std::int64_t t0 = osc::mono_ms();
    ASSERT_EQ(dev->write(100, data, 4), 1);
    ASSERT_EQ(dev->write(300, data, 4), 1);
    EXPECT_EQ(osc::mono_ms(), t0) << "no waiting on the simulated board";
    sim_i2c().eeprom().set_write_cycle_ms(5);
    const std::int64_t t1 = osc::mono_ms();
    EXPECT_EQ(dev->write(400, data, 4), 1);
    EXPECT_GE(osc::mono_ms() - t1, 5) << "waited for the write cycle";
    sim_i2c().eeprom().set_write_cycle_ms(100);
    EXPECT_EQ(dev->write(500, data, 4), -1) << "a chip that never comes back";
    sim_i2c().eeprom().set_write_cycle_ms(0);
    sim_i2c().eeprom().power_on();
    EXPECT_EQ(eeprom_bytes(400, 4), std::vector<std::uint8_t>(data, data + 4));
}

TEST_F(EepromTest, ChipFileLinkedOutOfTheRootIsNotWritten) {
    char templ[] = "/tmp/osc-outside-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string outside = std::string(templ) + "/eeprom.bin";
    std::ofstream(outside) << "host file";
    const std::string file = root.host(SimEeprom::FILE_PATH);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::filesystem::remove(file);
    std::filesystem::create_symlink(outside, file);
    testing::internal::CaptureStderr();
    std::uint8_t data[2] = {7, 8};
    get_dev_eeprom()->write(10, data, sizeof data);
    std::string err = testing::internal::GetCapturedStderr();
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "host file");
    EXPECT_NE(err.find("write refused (path resolves outside the runtime root)"), std::string::npos) << err;
    EXPECT_NE(root.read(osc::kCommandRefusalLog).find(file), std::string::npos);
    std::filesystem::remove_all(templ);
}

} // namespace
