// Start-up: the USB drive and package search, the installed versions, display and input.
#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "board/sim/hotplug/SimHotplug.h"
#include "tests/boot_updater/updater_fixture.h"

namespace osc::test {
namespace {

struct DriveCase {
    const char* name;
    const char* mounts;
    std::vector<std::string> drives;
};

const DriveCase kDriveCases[] = {
    {"StickUnderRunMedia", "/dev/sda1 /run/media/sda1 vfat rw 0 0\n", {"/run/media/sda1"}},
    {"MountedOnMntItself", "/dev/sda1 /mnt vfat rw 0 0\n", {}},
    {"MountedBelowMnt", "/dev/sda1 /mnt/usb vfat rw 0 0\n", {"/mnt/usb"}},
    {"EmmcUnderRunMedia", "/dev/mmcblk0p7 /run/media/mmcblk0p7 ext4 rw 0 0\n", {}},
    {"TwoSticksInOrder", "/dev/sdb1 /media/b vfat rw 0 0\n/dev/sda1 /media/a vfat rw 0 0\n", {"/media/b", "/media/a"}},
    {"BlankInTheFolderDecoded", "/dev/sda1 /run/media/my\\040stick vfat rw 0 0\n", {"/run/media/my stick"}},
    {"NoSecondField", "/dev/sda1/run/media/x\n", {}},
};

class DriveSearch : public UpdaterTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveSearch, FindsUsbMassStoragePartitionsInMountOrder) {
    root_.write("/proc/mounts", GetParam().mounts);
    EXPECT_EQ(findUsbDrives(), GetParam().drives);
}
INSTANTIATE_TEST_SUITE_P(Mounts, DriveSearch, ::testing::ValuesIn(kDriveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, AStickTheSimulatedBoardMountsOnAFolderWithABlankIsFound) {
    osc::sim::attach_stick(0, "sda1", "/run/media/USB STICK", "STICK");
    EXPECT_NE(root_.read("/proc/mounts").find("/dev/sda1 /run/media/USB\\040STICK vfat"), std::string::npos);
    root_.write("/run/media/USB STICK/talvenoxa_app_1.2.3_arm.ipk", "p");
    ASSERT_EQ(findUsbDrives(), std::vector<std::string>{"/run/media/USB STICK"});
    EXPECT_EQ(findIpkFiles(findUsbDrives().front(), false),
              std::vector<std::string>{"/run/media/USB STICK/talvenoxa_app_1.2.3_arm.ipk"});
    osc::sim::detach_stick(0, "sda1");
    EXPECT_TRUE(findUsbDrives().empty());
}

TEST_F(UpdaterTest, NoMountTableMeansNoDrive) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(findUsbDrives().empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("can not open /proc/mounts "), std::string::npos);
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(UpdaterTest, PackagesAreIpkFilesOfTheRootAndItsDirectFolders) {
    stick({"a.ipk", "b.IPK", "c.ipk.bak", "pkg/d.ipk", "pkg/sub/e.ipk", "pkg/notes.txt"});
    root_.write("/srv/elsewhere.ipk", "p");
    std::filesystem::create_symlink(root_.host("/srv/elsewhere.ipk"), root_.host("/run/media/sda1/link.ipk"));
    EXPECT_EQ(sorted(findIpkFiles("/run/media/sda1", false)),
              (std::vector<std::string>{"/run/media/sda1/a.ipk", "/run/media/sda1/link.ipk", "/run/media/sda1/pkg/d.ipk"}));
    root_.write("/run/media/sda1/x_uninstalled.ipk", "p");
    EXPECT_EQ(findIpkFiles("/run/media/sda1", true), (std::vector<std::string>{"/run/media/sda1/x_uninstalled.ipk"}));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(findIpkFiles("/run/media/sdz1", false).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: Path /run/media/sdz1 does not exist"),
              std::string::npos);
}

// Links that loop (to themselves, a file's and a folder's name), one that leads nowhere, a
// folder link back to the stick's root and a second name of a package, among packages in the
// root and a folder: the scan names what it cannot look at on standard error, goes on past
// it, and lists every package once.
TEST_F(UpdaterTest, TheScanSkipsWhatItCannotReadAndListsEveryPackageOnce) {
    std::vector<std::string> files, expected;
    for (int i = 0; i < 10; ++i) {
        files.push_back("p" + std::to_string(i) + ".ipk");
        files.push_back("pkg/q" + std::to_string(i) + ".ipk");
    }
    stick(files);
    for (const std::string& f : files)
        expected.push_back("/run/media/sda1/" + f);
    const std::string top = root_.host("/run/media/sda1");
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        std::filesystem::create_symlink("loop" + n + ".ipk", top + "/loop" + n + ".ipk");
        std::filesystem::create_symlink("dir" + n, top + "/dir" + n);
        std::filesystem::create_symlink("loop" + n + ".ipk", top + "/pkg/loop" + n + ".ipk");
    }
    std::filesystem::create_symlink("nowhere.ipk", top + "/dangling.ipk");
    std::filesystem::create_symlink(".", top + "/again");
    std::filesystem::create_symlink("p3.ipk", top + "/pkg/second-name.ipk");
    // The fault this shows needs a loop before a package in directory order.
    bool loop_first = false, loop_seen = false;
    for (const auto& e : std::filesystem::directory_iterator(top)) {
        const std::string n = e.path().filename().string();
        loop_seen = loop_seen || n.rfind("loop", 0) == 0;
        loop_first = loop_first || (loop_seen && n[0] == 'p' && n != "pkg");
    }
    ASSERT_TRUE(loop_first);

    testing::internal::CaptureStderr();
    const std::vector<std::string> found = findIpkFiles("/run/media/sda1", false);
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> once = sorted(found);
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(once.size(), found.size()) << "a package listed twice";
    std::vector<std::string> without_second_name;
    for (const std::string& f : once) {
        // The package's other name may come first in directory order: either names it.
        without_second_name.push_back(f == "/run/media/sda1/pkg/second-name.ipk" ? "/run/media/sda1/p3.ipk" : f);
    }
    EXPECT_EQ(sorted(without_second_name), sorted(expected));
    EXPECT_NE(err.find("Skipped /run/media/sda1/loop0.ipk: Too many levels of symbolic links"), std::string::npos)
        << err;
    EXPECT_NE(err.find("Skipped /run/media/sda1/pkg/loop9.ipk: "), std::string::npos) << err;
}

TEST(ShownName, NamesThatCannotBeOneRowAreEscaped) {
    const struct {
        const char *name, *shown;
    } rows[] = {
        {"/m/talvenoxa_app_1.2.3_arm.ipk", "/m/talvenoxa_app_1.2.3_arm.ipk"},
        {"/m/my stick/ä.ipk", "/m/my stick/ä.ipk"},
        {"/m/two\nrows.ipk", "/m/two\\nrows.ipk"},
        {"/m/a\rb\tc.ipk", "/m/a\\rb\\tc.ipk"},
        {"/m/\x1b[2J.ipk", "/m/\\x1B[2J.ipk"},
        {"/m/back\\n.ipk", "/m/back\\\\n.ipk"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(shown_name(r.name), r.shown) << r.shown;
    EXPECT_EQ(roller_text({"/m/a.ipk", "/m/two\nrows.ipk"}), "/m/a.ipk\n/m/two\\nrows.ipk");
}

TEST(RollerText, PackagePathsOneALineWithoutAFinalNewline) {
    EXPECT_EQ(roller_text({}), "");
    EXPECT_EQ(roller_text({"/m/a.ipk"}), "/m/a.ipk");
    EXPECT_EQ(roller_text({"/m/a.ipk", "/m/b.ipk", "/m/c.ipk"}), "/m/a.ipk\n/m/b.ipk\n/m/c.ipk");
    std::string t = "x\n\n";
    removeTrailingNewline(t);
    EXPECT_EQ(t, "x\n");
}

TEST(GetenvDefault, UnsetGivesTheDefaultAndEmptyIsKept) {
    unsetenv("OSC_TEST_UNSET_VAR");
    EXPECT_EQ(getenv_default("OSC_TEST_UNSET_VAR", "/dev/dri/card0"), "/dev/dri/card0");
    setenv("OSC_TEST_UNSET_VAR", "", 1);
    EXPECT_EQ(getenv_default("OSC_TEST_UNSET_VAR", "/dev/dri/card0"), "");
    unsetenv("OSC_TEST_UNSET_VAR");
}

std::vector<std::string> label_texts(lv_obj_t* win) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(win); i++)
        out.push_back(lv_label_get_text(lv_obj_get_child(win, (int32_t)i)));
    return out;
}

TEST_F(UpdaterTest, StartUpShowsVersionsPackagesAndThirdPackageSelected) {
    root_.write("/var/lib/opkg/status", "talvenoxa_app - 1.2.2\ntalvenoxa_kernel - 5.10\n");
    stick({"talvenoxa_app_1.2.3_arm.ipk"});
    root_.write("/run/media/sda1/p/talvenoxa_kernel_5.11_arm.ipk", "p");
    root_.write("/run/media/sda1/q/system_upgrade_2_arm.ipk", "p");
    unsetenv("LV_LINUX_DRM_CARD");
    testing::internal::CaptureStdout();
    ASSERT_EQ(updater_start(), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    for (const char* line : {"talvenoxa_app - 1.2.2\n", "talvenoxa_kernel - 5.10\n"}) {
        const std::size_t first = console.find(line);
        EXPECT_NE(first, std::string::npos) << line;
        EXPECT_EQ(console.find(line, first + 1), std::string::npos) << "the console repeats " << line;
    }
    lv_tick_set_cb(nullptr);
    main_win_obj* m = get_main_win_obj();
    EXPECT_EQ(label_texts(m->win),
              (std::vector<std::string>{"app: 1.2.2", "kernel: 5.10", "keyboard: uninstalled", "powerboard: uninstalled",
                                        "filesystem: uninstalled", "ipk_all: uninstalled"}));
    EXPECT_EQ(lv_roller_get_option_cnt(m->roller), 3);
    EXPECT_EQ(lv_roller_get_selected(m->roller), 2);
    // Package lines wait for the UI thread's first pass, then appear in the order found.
    EXPECT_TRUE(span_texts().empty());
    pass();
    // Beside the echoed commands of the version look-ups, the package lines in roller order.
    std::string packages;
    for (const auto& l : span_texts())
        if (l.rfind("/run/media/sda1/", 0) == 0)
            packages += l;
    EXPECT_EQ(packages, std::string(lv_roller_get_options(m->roller)) + "\n");

    // The display is the device under the root, on the first usable connector.
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    run_for(100);
    ASSERT_TRUE(lv_linux_drm_read_plane(updater_display(), px, &w, &h));
    EXPECT_EQ(w, 1024u);
    EXPECT_NE(px[10 * 1024 + 10], 0u) << "the background is drawn";
    EXPECT_TRUE(lv_obj_has_flag(get_busy_animation(), LV_OBJ_FLAG_HIDDEN));
}

TEST_F(UpdaterTest, TwoPackagesSelectTheLastAndNoneGiveOneEmptyEntry) {
    stick({"talvenoxa_app_1.2.3_arm.ipk", "talvenoxa_kernel_5.11_arm.ipk"});
    ASSERT_EQ(updater_start(), 0);
    EXPECT_EQ(lv_roller_get_selected(get_main_win_obj()->roller), 1);
    lv_deinit();

    std::filesystem::remove_all(root_.host("/run/media/sda1"));
    stick({"readme.txt"});
    ASSERT_EQ(updater_start(), 0);
    lv_tick_set_cb(nullptr);
    EXPECT_EQ(lv_roller_get_option_cnt(get_main_win_obj()->roller), 1);
    EXPECT_STREQ(lv_roller_get_options(get_main_win_obj()->roller), "");
    pass();
    for (const auto& l : span_texts())
        EXPECT_EQ(l.find("/run/media/sda1/"), std::string::npos) << "no package line: " << l;
}

TEST_F(UpdaterTest, NoDriveEndsStartUpBeforeAnythingIsDrawn) {
    root_.write("/proc/mounts", "/dev/mmcblk0p7 /run/media/mmcblk0p7 ext4 rw 0 0\n");
    EXPECT_EQ(updater_start(), -1);
    EXPECT_TRUE(LogLines::has("can not find usb drives!!!!"));
    std::vector<uint32_t> px;
    ASSERT_TRUE(lv_linux_drm_read_plane(updater_display(), px, nullptr, nullptr));
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0; })) << "no flush was made";
}

struct DisplayCase {
    const char* name;
    const char* config;     // nullptr: no file
    const char* drm_card;   // nullptr: unset
    bool output;
};

const DisplayCase kDisplayCases[] = {
    {"NoDisplayIdTakesTheFirstUsableConnector", "[display]\nhdmi_enable = 0\n", nullptr, true},
    {"DisconnectedMonitorConnector", "[display]\ndisplayId = 2\n", nullptr, false},
    {"PanelConnector", "[DISPLAY]\nDISPLAYID = 1\n", nullptr, true},
    {"MissingConfigurationUsesTheDefaults", nullptr, nullptr, true},
    {"DeviceFromTheEnvironment", "[display]\n", "/dev/dri/card0", true},
    {"MissingDevice", "[display]\n", "/dev/dri/card9", false},
};

class DisplayStart : public UpdaterTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayStart, DisplayComesFromTheConfigurationAndTheEnvironment) {
    const DisplayCase& c = GetParam();
    if (c.config)
        root_.write("/update/config.ini", c.config);
    else
        std::filesystem::remove(root_.host("/update/config.ini"));
    if (c.drm_card)
        setenv("LV_LINUX_DRM_CARD", c.drm_card, 1);
    else
        unsetenv("LV_LINUX_DRM_CARD");
    stick({"talvenoxa_app_1.2.3_arm.ipk"});
    ASSERT_EQ(updater_start(), 0);
    unsetenv("LV_LINUX_DRM_CARD");
    std::vector<uint32_t> px;
    EXPECT_EQ(lv_linux_drm_read_plane(updater_display(), px, nullptr, nullptr), c.output);
    EXPECT_EQ(LogLines::has("load config.ini failed rc = -3"), c.config == nullptr);
    EXPECT_NE(get_main_win_obj()->roller, nullptr);
}
INSTANTIATE_TEST_SUITE_P(Configs, DisplayStart, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace osc::test
