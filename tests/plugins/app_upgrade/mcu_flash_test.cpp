#include "board/sim/mcu_bootloader/RomBootloaderSim.h"
#include "plugins/app_upgrade/mcuUpdate.h"
#include "platform/mono_clock.h"
#include "plugins/app_upgrade/mcu_upgrade.h"
#include "board/sim/mcu_bootloader/sim_gpio_lines.h"
#include "tests/support/temp_root.h"
#include "tests/plugins/app_upgrade/upgrade_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using osc::sim::RomBootloaderSim;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kKeyImage = "/mcu_bin/CORVAN_QB.bin";

Bytes pattern(size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(gen());
    return b;
}

std::string as_text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

class McuFlash : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(osc::sim::create_sim_gpio_lines());
        sim = std::make_unique<RomBootloaderSim>(RomBootloaderSim::Config{});
        ASSERT_TRUE(sim->start());
        root.write(kKeyboardRunFlag, "");
    }
    void put_image(const Bytes& b) { root.write(kKeyImage, as_text(b)); }

    osc::test::TempRoot root;
    osc::test::LogCapture log;
    std::unique_ptr<RomBootloaderSim> sim;
};

TEST_F(McuFlash, WritesTheImageInWholeBlocksAndRemovesTheFlag) {
    const Bytes image = pattern(1000);
    put_image(image);

    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);

    EXPECT_TRUE(log.has("boot0 = 65,nrst = 66\n"));
    EXPECT_EQ(log.count("writeLength+++++++++++++++++= 256\n"), 4);
    EXPECT_TRUE(log.has("ret = 0\r\n"));
    EXPECT_FALSE(root.exists(kKeyboardRunFlag));

    auto blocks = sim->written_blocks();
    ASSERT_EQ(blocks.size(), 4u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].address, 0x08000000u + 0x100u * i);
        EXPECT_EQ(blocks[i].data.size(), 256u);
    }
    // The last block's tail beyond the image goes out as erased flash.
    EXPECT_EQ(Bytes(blocks[3].data.begin() + 232, blocks[3].data.end()), Bytes(24, 0xFF));
    Bytes flash = sim->flash();
    EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 1000), image);
    EXPECT_FALSE(sim->in_bootloader()) << "the part is reset into its application at the end";
}

TEST_F(McuFlash, OneBlockImageAndRetriedBlock) {
    put_image(pattern(256));
    RomBootloaderSim::Faults f;
    f.nack_block = 0;
    f.nack_times = 3;
    sim->set_faults(f);

    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);
    EXPECT_EQ(sim->written_blocks().size(), 1u);
    EXPECT_TRUE(log.has("retry_count = 3\n"));
    EXPECT_FALSE(log.has("retry_count = 4\n"));
    EXPECT_EQ(sim->global_erases(), 1);
}

// The erase follows what Get lists: Erase where offered, Extended Erase on a part without it.
TEST_F(McuFlash, ErasesWithWhatTheBootloaderOffers) {
    const Bytes image = pattern(700);
    put_image(image);
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "Extended Erase only" : "Erase");
        RomBootloaderSim::Faults f;
        f.extended_erase = extended;
        sim->set_faults(f);
        sim->set_flash(pattern(4096, 9));
        root.write(kKeyboardRunFlag, "");
        int erases = sim->global_erases();
        int extended_lines = log.count("extended erase\n");
        EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);
        EXPECT_EQ(sim->global_erases(), erases + 1);
        EXPECT_EQ(log.count("extended erase\n") - extended_lines, extended ? 1 : 0);
        Bytes flash = sim->flash();
        EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 700), image);
        EXPECT_EQ(Bytes(flash.begin() + 768, flash.begin() + 4096), Bytes(4096 - 768, 0xFF))
            << "the old firmware beyond the image is erased";
    }
}

TEST_F(McuFlash, BoardTimingAsOnTheRealLine) {
    // The board's own settling waits (300 ms reset, byte pacing) change nothing for the part.
    struct FullDelays {
        FullDelays() { osc::set_hw_delay_scale(1.0); }
        ~FullDelays() { osc::set_hw_delay_scale(0.0); }
    } full;
    put_image(pattern(256));
    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);
    EXPECT_EQ(sim->written_blocks().size(), 1u);
}

TEST_F(McuFlash, FailingBootloaderKeepsTheFlagAfterTenAttempts) {
    struct Case {
        const char* name;
        RomBootloaderSim::Faults faults;
        int erases; // global erases the part saw
    };
    RomBootloaderSim::Faults silent, late, refuses_block, stops;
    silent.silent = true;
    stops.stop_after_blocks = 2; // falls silent in the middle of the first attempt's image
    // Far past the line's 0.1 s read time-out. The time-out is the kernel's, so the host may
    // be scheduled well after it has run out and would then still find an answer that came a
    // little late; a whole second keeps that out of reach on a busy machine and still tells a
    // host that waits longer than it should.
    late.late_ms = 1000;
    refuses_block.nack_block = 2;
    const Case cases[] = {{"silent", silent, 0},
                          {"late", late, 0},
                          {"refuses block 2", refuses_block, 10},
                          {"stops after two blocks", stops, 1}};
    put_image(pattern(1000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->set_faults(c.faults);
        int erases_before = sim->global_erases();
        int syncs_before = log.count("start read\n");
        EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_FAILED);
        if (c.erases == 0) {
            EXPECT_EQ(log.count("start read\n") - syncs_before, 10) << "one synchronisation per attempt";
        }
        EXPECT_TRUE(root.exists(kKeyboardRunFlag));
        EXPECT_TRUE(log.has("ret = 1\r\n"));
        EXPECT_EQ(sim->global_erases() - erases_before, c.erases);
    }
    // Once the part answers again the flag file makes the next call write the image.
    sim->set_faults({});
    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);
    EXPECT_FALSE(root.exists(kKeyboardRunFlag));
    // A refused or unanswered block is tried 11 times per attempt: ten attempts of the refusing
    // part, the first attempt of the part that falls silent.
    EXPECT_EQ(log.count("retry_count = 10\n"), 11);
}

TEST_F(McuFlash, UnusableImageNeverTouchesThePart) {
    const Bytes old_firmware = pattern(512, 3);
    struct Case {
        const char* name;
        bool present;
        size_t size;
    } cases[] = {{"missing", false, 0}, {"empty", true, 0}, {"64 KiB", true, 65536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->set_flash(old_firmware);
        ::unlink(root.host(kKeyImage).c_str());
        if (c.present)
            put_image(pattern(c.size));
        EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_FAILED);
        EXPECT_TRUE(root.exists(kKeyboardRunFlag));
        EXPECT_EQ(sim->global_erases(), 0);
        Bytes flash = sim->flash();
        EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 512), old_firmware);
    }
}

TEST_F(McuFlash, NothingToDoWithoutFlagAndNoLinkWithoutDevice) {
    ::unlink(root.host(kKeyboardRunFlag).c_str());
    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_IGNORE);
    EXPECT_EQ(probe_board_upgrade(), MCU_UPDATE_IGNORE);
    EXPECT_TRUE(log.lines().empty());

    root.write(kKeyboardRunFlag, "");
    put_image(pattern(300));
    root.write("/update/config.ini", "[key_mcu]\nuart_port = /dev/ttyS77\n");
    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_FAILED);
    EXPECT_FALSE(log.has("boot0 = 65,nrst = 66\n"));
    EXPECT_TRUE(sim->written_blocks().empty());
    EXPECT_TRUE(root.exists(kKeyboardRunFlag));
}

TEST_F(McuFlash, ConfigurationMovesTheTarget) {
    RomBootloaderSim::Config cfg;
    cfg.tty_path = "/dev/ttyS5";
    cfg.boot0_pin = 128;
    cfg.nrst_pin = 129;
    RomBootloaderSim power(cfg);
    ASSERT_TRUE(power.start());
    root.write("/update/config.ini", "[POWER_MCU]\nUART_port = /dev/ttyS5\nfile_path = /mcu_bin/pb.bin\n");
    root.write("/mcu_bin/pb.bin", as_text(pattern(700)));
    root.write(kPowerboardRunFlag, "");

    EXPECT_EQ(probe_board_upgrade(), MCU_UPDATE_SUCCESS);
    EXPECT_TRUE(log.has("boot0 = 128,nrst = 129\n"));
    EXPECT_TRUE(log.has("power_mcu uart_file_path = /mcu_bin/pb.bin\n"));
    EXPECT_EQ(power.written_blocks().size(), 3u);
    EXPECT_TRUE(sim->written_blocks().empty());
    EXPECT_FALSE(root.exists(kPowerboardRunFlag));
}

TEST_F(McuFlash, InstrumentBorrowsItsKeyPanelLink) {
    osc::test::ScopedBuild build(UpgradeBuild::oscillograph);
    RomBootloaderSim::Config cfg;
    cfg.tty_path = "/dev/ttyS3";
    cfg.boot0_pin = 21;
    cfg.nrst_pin = 13;
    RomBootloaderSim panel(cfg);
    ASSERT_TRUE(panel.start());
    put_image(pattern(600));

    int link = ::open(root.host("/dev/ttyS3").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(link, 0);
    // Key reports the stopped reader left unread are no answers of the bootloader.
    panel.application_sends({0x55, 0x1F});
    std::atomic<bool> reader{true};
    UpgradeHooks hooks;
    hooks.key_panel_get_fd = [link] { return link; };
    hooks.key_panel_get_device = [] { return std::string("/dev/ttyS3"); };
    hooks.key_panel_read_enable = &reader;
    set_upgrade_hooks(hooks);

    // A reader that never leaves the line: nothing is flashed over it.
    hooks.key_panel_wait_reader = [] { return false; };
    set_upgrade_hooks(hooks);
    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_FAILED);
    EXPECT_TRUE(panel.written_blocks().empty());
    EXPECT_TRUE(root.exists(kKeyboardRunFlag));
    int waited = 0;
    hooks.key_panel_wait_reader = [&waited, &reader] {
        ++waited;
        return !reader.load();
    };
    set_upgrade_hooks(hooks);

    EXPECT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);
    EXPECT_EQ(waited, 1) << "the flasher waits for the reader before it speaks";
    EXPECT_FALSE(reader.load()) << "the reader stays stopped";
    EXPECT_NE(::fcntl(link, F_GETFD), -1) << "the borrowed link stays open";
    EXPECT_EQ(panel.written_blocks().size(), 3u);
    EXPECT_FALSE(log.has("ack = 55\r\n"));
    EXPECT_FALSE(log.has("ack = 1f\r\n"));
    ::close(link);

    // Start-up form: its own open of the link, the reader let run again afterwards.
    root.write(kKeyboardRunFlag, "");
    hooks.key_panel_get_device = [] { return std::string(); };
    set_upgrade_hooks(hooks);
    EXPECT_EQ(key_board_upgrade_power_on(), MCU_UPDATE_SUCCESS);
    EXPECT_TRUE(reader.load());
    EXPECT_EQ(probe_board_upgrade_power_on(), MCU_UPDATE_SUCCESS);
}

TEST(McuChecksum, SingleByteIsComplemented) {
    const std::uint8_t one[] = {0x5A};
    const std::uint8_t four[] = {0x08, 0x00, 0x01, 0x00};
    EXPECT_EQ(mcuUpdate::ISP_GetCheckSum(one, 1), 0xA5);
    EXPECT_EQ(mcuUpdate::ISP_GetCheckSum(four, 0), 0);
    EXPECT_EQ(mcuUpdate::ISP_GetCheckSum(four, 4), 0x09);
}

} // namespace
