#include "board/sim/mcu_bootloader/RomBootloaderSim.h"
#include "board/sim/mcu_bootloader/UpgradeBoardSim.h"
#include "plugins/app_upgrade/mcu_upgrade.h"
#include "tests/support/stand_ins.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"
#include "plugins/app_upgrade/upgrade_core.h"
#include "tests/plugins/app_upgrade/upgrade_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using osc::sim::RomBootloaderSim;

std::string source_file(const std::string& rel) {
    const char* src = std::getenv("OSC_TEST_SRC");
    std::ifstream f(std::string(src ? src : OSC_SOURCE_DIR) + "/" + rel);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Both microcontrollers on their bootloaders, each with an image and its flag file.
struct Boards {
    explicit Boards(const osc::test::TempRoot& root) {
        EXPECT_TRUE(board.start());
        root.write("/mcu_bin/CORVAN_QB.bin", std::string(300, 'k'));
        root.write("/mcu_bin/channel_board.bin", std::string(200, 'p'));
        root.write(kKeyboardRunFlag, "");
        root.write(kPowerboardRunFlag, "");
    }
    osc::sim::UpgradeBoardSim board;
    RomBootloaderSim* key = &board.key_panel();
    RomBootloaderSim* power = &board.power_board();
};

class UpgradeCore : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        root.write("/sbin/rmmod", source_file("board/sim/bin/rmmod"));
        fs::permissions(root.host("/sbin/rmmod"), fs::perms::owner_all);
        root.write("/update_packege/update.py", source_file("board/sim/fixtures/update_packege/update.py"));
    }
    void installed(const std::string& lines) const { root.write("/var/lib/opkg/status", lines); }
    void feed(const std::string& lines) const { root.write("/sim-state/opkg-feed", lines); }
    void stick_file(const std::string& path) const { EXPECT_TRUE(osc::test::write_ipk(root, path, "pkg", "1")); }
    std::string opkg_calls() const { return root.read("/sim-state/opkg.log"); }
    bool install_ran() const { return opkg_calls().find("install ") != std::string::npos; }

    osc::test::TempRoot root;
    osc::test::LogCapture log;
};

TEST_F(UpgradeCore, LocalInstallDecisions) {
    struct Case {
        const char* name;
        const char* installed;
        const char* file;
        int result;
        bool runs_install;
    } cases[] = {
        {"same version", "corvan_app - 1.2.3\n", "/run/media/sda1/corvan_app_1.2.3_aarch64.ipk",
         upgrade_core::EXIST, false},
        {"older installed", "corvan_app - 1.2.2\n", "/run/media/sda1/corvan_app_1.2.3_aarch64.ipk",
         upgrade_core::DONE, true},
        {"newer installed", "corvan_app - 1.2.4\n", "/run/media/sda1/corvan_app_1.2.3_aarch64.ipk",
         upgrade_core::DONE, true},
        {"no package id", "corvan_app - 1.2.3\n", "/run/media/sda1/other_1.0_aarch64.ipk",
         upgrade_core::ERROR, false},
        {"id from the folder", "corvan_app - 1.0\n", "/run/media/sda1/corvan_app/other_1.0_aarch64.ipk",
         upgrade_core::DONE, true},
        {"nothing installed", "", "/run/media/sda1/corvan_app_1.2.3_aarch64.ipk", upgrade_core::DONE, true},
        {"name without version", "corvan_app - 1.2.3\n", "/x/corvan_app.ipk", upgrade_core::DONE, true},
        {"line of two fields", "corvan_app -\n", "/run/media/sda1/corvan_app_1.2.3_aarch64.ipk",
         upgrade_core::DONE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installed(c.installed);
        fs::remove(root.host("/sim-state/opkg.log"));
        stick_file(c.file);
        upgrade_core core;
        EXPECT_EQ(core.pakege_local_install(c.file), c.result);
        EXPECT_EQ(install_ran(), c.runs_install) << opkg_calls();
        if (c.runs_install) {
            EXPECT_TRUE(log.has(std::string("cmd pakege =opkg install ") + c.file + "\r\n"));
            EXPECT_NE(opkg_calls().find("install " + osc::sys_path(c.file) + "\n"), std::string::npos);
        }
    }
    installed("corvan_app - 1.2.3\n");
    upgrade_core core;
    core.pakege_local_install("/run/media/sda1/corvan_app_1.2.3_aarch64.ipk");
    EXPECT_TRUE(log.has("local =1.2.3\r\n"));
    EXPECT_TRUE(log.has("cur =1.2.3\r\n"));
}

TEST_F(UpgradeCore, VersionsFromOpkgLinesAndFileNames) {
    installed("corvan_app - 1.0\nbusybox - 1.36\ncorvan_app-dbg - 1.1\ncorvan_kernel\n");
    upgrade_core core;
    EXPECT_EQ(core.get_installed_version(KAE_IPK_APP), "1.1") << "the last line naming the id wins";
    EXPECT_EQ(core.get_installed_version(KAE_IPK_KERNEL), "ERROR") << "a line without a third field";
    EXPECT_EQ(core.get_installed_version(KAE_IPK_ALL), "ERROR");
    EXPECT_TRUE(core.pakege_is_install(KAE_IPK_APP));
    EXPECT_FALSE(core.pakege_is_install(KAE_IPK_KEYBOARD));

    EXPECT_EQ(core.get_file_version("/a/corvan_app_1.2.3_aarch64.ipk"), "1.2.3");
    EXPECT_EQ(core.get_file_version("corvan_app_1.2.3_aarch64.ipk"), "error");
    EXPECT_EQ(core.get_file_version("/a/corvan_app.ipk"), "error");
    EXPECT_EQ(core.get_file_version("/a/app_x.ipk"), "error");
    EXPECT_EQ(core.get_file_ipk_id("/corvan_keyboard/system_upgrade_2.0_a.ipk"), KAE_IPK_FILESYSTEM);
    EXPECT_EQ(core.get_file_ipk_id("/a/b"), -1);

    using V = std::vector<std::string>;
    // Ids outside the table find nothing and add no package.
    EXPECT_EQ(core.pakege_remove(9), upgrade_core::ERROR);
    EXPECT_EQ(core.get_installed_version(-1), "ERROR");
    EXPECT_EQ(core.find_app_map_index("no package here"), -1);
    EXPECT_EQ(core.package_count(), 6);

    EXPECT_EQ(upgrade_core::splitString("a  b", ' '), (V{"a", "", "b"}));
    EXPECT_EQ(upgrade_core::splitString("a ", ' '), (V{"a", ""}));
    EXPECT_EQ(upgrade_core::splitString("ab", ' '), (V{"ab"}));
    EXPECT_TRUE(log.has("load config.ini failed rc = -3 \n"));
}

TEST_F(UpgradeCore, ConfigurationRenamesPackages) {
    root.write("/update/config.ini", "[IPK_NAME]\napp_ipk_name =\nKERNEL_ipk_name = my_kernel\n");
    upgrade_core core;
    EXPECT_EQ(core.package_name(KAE_IPK_KERNEL), "my_kernel");
    EXPECT_EQ(core.package_name(KAE_IPK_ALL), "corvan_all");
    // An empty name occurs in every text.
    EXPECT_EQ(core.find_app_map_index("/run/media/sda1/my_kernel_2.0_a.ipk"), KAE_IPK_APP);
    EXPECT_EQ(core.find_app_map_index("anything"), KAE_IPK_APP);
}

TEST_F(UpgradeCore, FirmwareAndBundleInstallsFlashTheMicrocontrollers) {
    Boards boards(root);
    upgrade_core core;
    const std::string file = "/run/media/sda1/corvan_keyboard/system_upgrade_2.0_aarch64.ipk";
    stick_file(file);
    EXPECT_EQ(core.pakege_local_install(file), upgrade_core::DONE);
    EXPECT_FALSE(root.exists(kKeyboardRunFlag));
    EXPECT_FALSE(root.exists(kPowerboardRunFlag));
    EXPECT_EQ(boards.key->written_blocks().size(), 2u);
    EXPECT_EQ(boards.power->written_blocks().size(), 1u);

    // Bundle: its script runs first; an "error" anywhere in its output stops the flashing.
    const std::string bundle = "/run/media/sda1/corvan_all_3.0_aarch64.ipk";
    stick_file(bundle);
    root.write(kKeyboardRunFlag, "");
    root.write("/update_packege/fault", "update.py: flash image missing, errors: 1");
    EXPECT_EQ(core.pakege_local_install(bundle), upgrade_core::ERROR);
    EXPECT_TRUE(root.exists(kKeyboardRunFlag));
    fs::remove(root.host("/update_packege/fault"));
    fs::remove(root.host("/var/lib/opkg/status"));
    EXPECT_EQ(core.pakege_local_install(bundle), upgrade_core::DONE);
    EXPECT_TRUE(log.has("result =update.py: bundle folder " + osc::sys_path("/update_packege") +
                        "\nupdate.py: all parts up to date\n\r\n"));
    EXPECT_FALSE(root.exists(kKeyboardRunFlag));
}

TEST_F(UpgradeCore, FailedKeyPanelSkipsThePowerBoard) {
    Boards boards(root);
    fs::remove(root.host("/mcu_bin/CORVAN_QB.bin"));
    const std::string file = "/run/media/sda1/corvan_keyboard_1.1_aarch64.ipk";
    stick_file(file);
    upgrade_core core;
    EXPECT_EQ(core.pakege_local_install(file), upgrade_core::FLASH_FAILED);
    EXPECT_TRUE(root.exists(kKeyboardRunFlag));
    EXPECT_TRUE(root.exists(kPowerboardRunFlag));
    EXPECT_TRUE(boards.power->written_blocks().empty());
    EXPECT_EQ(core.update_mcu(), MCU_UPDATE_FAILED);
    EXPECT_TRUE(boards.power->written_blocks().empty());
}

// Every way a microcontroller can fail to take its image fails the install; the record of what
// is installed is as before (the version the microcontroller still runs, the other packages),
// so the same file installs and flashes once the fault is gone.
TEST_F(UpgradeCore, AFailedFlashingFailsTheInstallAndTheRetryRepairs) {
    Boards boards(root);
    RomBootloaderSim::Faults silent, stops, refuses;
    silent.silent = true;
    stops.stop_after_blocks = 1;
    refuses.nack_block = 0;
    struct Case {
        const char* name;
        RomBootloaderSim::Faults faults;
        size_t image_size;
        bool no_device;
    } cases[] = {
        {"no microcontroller", {}, 300, true},
        {"silent", silent, 300, false},
        {"stops mid-image", stops, 600, false},
        {"refuses a block", refuses, 300, false},
        {"image over 65535 bytes", {}, 65536, false},
    };
    const std::string file = "/run/media/sda1/corvan_keyboard_2.1_aarch64.ipk";
    const std::string link = root.host("/dev/ttyS4");
    const fs::path pty = fs::read_symlink(link);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = "corvan_app - 1.2.3\ncorvan_keyboard - 2.0\n";
        installed(before);
        ASSERT_TRUE(osc::test::write_ipk(root, file, "corvan_keyboard", "2.1",
                                         {{"/mcu_bin/CORVAN_QB.bin", std::string(c.image_size, 'k')},
                                          {kKeyboardRunFlag, ""}}));
        boards.key->set_faults(c.faults);
        if (c.no_device)
            fs::remove(link);
        upgrade_core core;
        EXPECT_EQ(core.pakege_local_install(file), upgrade_core::FLASH_FAILED);
        EXPECT_EQ(core.get_installed_version(KAE_IPK_KEYBOARD), "2.0") << "taken back";
        EXPECT_EQ(root.read("/var/lib/opkg/status"), before);

        boards.key->set_faults({});
        if (c.no_device)
            fs::create_symlink(pty, link);
        ASSERT_TRUE(osc::test::write_ipk(root, file, "corvan_keyboard", "2.1",
                                         {{"/mcu_bin/CORVAN_QB.bin", std::string(300, 'k')}, {kKeyboardRunFlag, ""}}));
        EXPECT_EQ(core.pakege_local_install(file), upgrade_core::DONE);
        EXPECT_EQ(core.get_installed_version(KAE_IPK_KEYBOARD), "2.1");
        EXPECT_FALSE(root.exists(kKeyboardRunFlag));
        EXPECT_EQ(core.pakege_local_install(file), upgrade_core::EXIST) << "installed now";
    }
}

// The package manager refuses what is no package, and the engine says so.
TEST_F(UpgradeCore, DamagedPackagesAreRefused) {
    const std::string file = "/run/media/sda1/corvan_app_2.0_aarch64.ipk";
    ASSERT_TRUE(osc::test::write_ipk(root, "/good.ipk", "corvan_app", "2.0", {{"/opt/app", "app"}}));
    const std::string good = root.read("/good.ipk");
    std::string no_control = good;
    no_control.replace(no_control.find("control.tar.gz"), 14, "notes.txt.gzzz");
    std::string bad_sum = good;
    bad_sum[bad_sum.size() - 6] ^= 0x55; // the data member's gzip trailer
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {{"empty", ""}, {"not an archive", "ipk"}, {"no control member", no_control},
                 {"damaged data", bad_sum}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.write(file, c.content);
        upgrade_core core;
        EXPECT_EQ(core.pakege_local_install(file), upgrade_core::ERROR);
        EXPECT_EQ(core.get_installed_version(KAE_IPK_APP), "ERROR");
        EXPECT_FALSE(root.exists("/opt/app"));
    }
    root.write(file, good);
    upgrade_core core;
    EXPECT_EQ(core.pakege_local_install(file), upgrade_core::DONE);
    EXPECT_EQ(root.read("/opt/app"), "app");
}

TEST_F(UpgradeCore, StickFileNamesReachOpkgAsOneArgument) {
    const std::string file = "/run/media/sda1/my stick/corvan_app_1.3_a;reboot;touch pwned.ipk";
    stick_file(file);
    upgrade_core core;
    EXPECT_EQ(core.pakege_local_install(file), upgrade_core::DONE);
    EXPECT_FALSE(root.exists("/sim-state/power.log"));
    EXPECT_FALSE(root.exists("/pwned.ipk"));
    EXPECT_NE(opkg_calls().find("install " + osc::sys_path(file) + "\n"), std::string::npos);
    EXPECT_NE(root.read("/var/lib/opkg/status").find("corvan_app - 1.3"), std::string::npos);
}

TEST_F(UpgradeCore, OpkgFaultsAndRemoval) {
    const std::string file = "/run/media/sda1/corvan_app_2.0_aarch64.ipk";
    stick_file(file);
    upgrade_core core;
    for (const char* fault : {"no-success", "silence"}) {
        SCOPED_TRACE(fault);
        root.write("/sim-state/opkg-fault", fault);
        EXPECT_EQ(core.pakege_local_install(file), upgrade_core::ERROR);
        EXPECT_EQ(core.pakege_local_install("/run/media/sda1/", "corvan_app_2.0_aarch64.ipk"),
                  upgrade_core::ERROR);
    }
    fs::remove(root.host("/sim-state/opkg-fault"));
    EXPECT_EQ(core.pakege_local_install("/run/media/sda1/", "corvan_app_2.0_aarch64.ipk"),
              upgrade_core::DONE);
    EXPECT_FALSE(log.has("local =2.0\r\n")) << "the two-part install does not compare versions";

    EXPECT_EQ(core.pakege_remove(KAE_IPK_APP), upgrade_core::DONE);
    EXPECT_EQ(core.pakege_remove(KAE_IPK_APP), upgrade_core::ERROR) << "no longer installed";

    fs::remove(root.host("/sim-bin/opkg"));
    EXPECT_EQ(core.pakege_local_install(file), upgrade_core::TIMEROUT) << "opkg cannot be started";
}

TEST_F(UpgradeCore, OnlineInstallFromTheFeed) {
    installed("corvan_app - 1.2\n");
    feed("corvan_app - 1.3 - instrument application\ncorvan_kernel - 5.10 - \nnot a package line\n");
    upgrade_core core;
    EXPECT_EQ(upgrade_core::get_remote_ipk("a_b - 1.0 - d\nx - 1.0 -\nc - 2 - e f\n"),
              "a_b - 1.0 - d\nc - 2 - e f\n");
    EXPECT_EQ(core.get_remote_version(KAE_IPK_APP), "1.3");
    EXPECT_EQ(core.get_remote_version(KAE_IPK_KERNEL), "ERROR") << "a line without description is no package";

    EXPECT_EQ(core.pakege_remote_install(KAE_IPK_APP), upgrade_core::DONE);
    EXPECT_TRUE(log.has("cur =1.2\r\n"));
    EXPECT_TRUE(log.has("remote =1.3\r\n"));
    EXPECT_EQ(core.get_installed_version(KAE_IPK_APP), "1.3");
    EXPECT_EQ(core.pakege_remote_install(KAE_IPK_APP), upgrade_core::EXIST);
    EXPECT_EQ(core.pakege_remote_install(KAE_IPK_KERNEL), upgrade_core::ERROR);
    EXPECT_TRUE(log.has("remote_map\r\n"));
    EXPECT_EQ(core.update_online(), 0);
}

TEST_F(UpgradeCore, RebootIntoRecoveryWhenFlagged) {
    EXPECT_TRUE(upgrade_core::run_reboot());
    EXPECT_EQ(root.read("/sim-state/rmmod.log"), "wlan_mt7961_usb\nwlan_mt7961_usb_prealloc\n");
    EXPECT_EQ(root.read("/sim-state/power.log"), "reboot \n");
    root.write("/run/media/mmcblk0p8/updateflag", "");
    upgrade_core::run_reboot();
    EXPECT_EQ(root.read("/sim-state/power.log"), "reboot \nreboot recovery\n");
    EXPECT_TRUE(root.exists("/run/media/mmcblk0p8/updateflag")) << "the flag is only tested";

    root.write("/var/cache/opkg/corvan_app_1.0.ipk", "x");
    upgrade_core core;
    core.clean_opkg_cache();
    EXPECT_TRUE(root.exists("/var/cache/opkg"));
    EXPECT_FALSE(root.exists("/var/cache/opkg/corvan_app_1.0.ipk"));
}

TEST_F(UpgradeCore, InstrumentBuildDifferences) {
    osc::test::ScopedBuild build(UpgradeBuild::oscillograph);
    int restarts = 0;
    UpgradeHooks hooks;
    hooks.send_restart = [&] { ++restarts; };
    set_upgrade_hooks(hooks);
    Boards boards(root);

    upgrade_core core;
    EXPECT_EQ(core.package_count(), 7);
    EXPECT_EQ(core.package_name(1), "talvenoxa_fpga_bit");
    EXPECT_FALSE(log.has("load config.ini failed rc = -3 \n")) << "the instrument's table is fixed";

    installed("talvenoxa_app - 1.0\n");
    const std::string file = "/run/media/sda1/talvenoxa_app_1.0_aarch64.ipk";
    stick_file(file);
    EXPECT_EQ(core.pakege_local_install(file), upgrade_core::DONE) << "no version check";
    EXPECT_TRUE(install_ran());

    // Power board firmware (id 3): the key panel is attempted, the power board never. With a
    // key-panel image waiting and no key-panel link lent, the key panel's flashing fails.
    const std::string power = "/run/media/sda1/talvenoxa_powerboard_2.0_aarch64.ipk";
    stick_file(power);
    EXPECT_EQ(core.pakege_local_install(power), upgrade_core::FLASH_FAILED);
    fs::remove(root.host(kKeyboardRunFlag));
    EXPECT_EQ(core.pakege_local_install(power), upgrade_core::DONE);
    EXPECT_TRUE(root.exists(kPowerboardRunFlag));
    EXPECT_TRUE(boards.power->written_blocks().empty());

    upgrade_core::run_reboot();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(root.read("/sim-state/power.log"), "reboot \n");
}

} // namespace
