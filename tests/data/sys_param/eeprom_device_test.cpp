// The EEPROM device on the simulated I2C bus.
#include "eeprom_fixture.h"

#include "command_policy.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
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

// The chip's file is replaced whole on every write (a new file renamed over the old one), so
// a reader or a power loss never meets a cut image.
TEST_F(EepromTest, ChipFileIsReplacedWholeOnEveryWrite) {
    dev_eeprom* dev = get_dev_eeprom();
    ASSERT_NE(dev, nullptr);
    const std::string file = root.host(SimEeprom::FILE_PATH);
    sim_i2c().eeprom().fill(0xFF);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::ifstream held(file, std::ios::binary);  // a reader that opened the old image
    std::uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_EQ(dev->write(100, data, sizeof data), 1);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(after.st_size, static_cast<off_t>(SimEeprom::SIZE));
    EXPECT_FALSE(std::filesystem::exists(file + ".~new"));
    EXPECT_EQ(eeprom_bytes(100, 4), std::vector<std::uint8_t>(data, data + 4));
    std::vector<char> old(SimEeprom::SIZE);
    held.read(old.data(), static_cast<std::streamsize>(old.size()));
    EXPECT_EQ(held.gcount(), static_cast<std::streamsize>(SimEeprom::SIZE));
    EXPECT_EQ(static_cast<std::uint8_t>(old[100]), 0xFF);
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
