#include "board/devices/HidDevCheck.h"
#include "board/api/HotplugCheck.h"
#include "board/devices/hotplug_monitor.h"
#include "board/api/UdiskCheck.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

bool fake_statfs(const std::string& dir, unsigned long long* blocks) {
    *blocks = dir.find("empty") != std::string::npos ? 0 : 1000;
    return true;
}

struct HotplugFixture : testing::Test {
    osc::test::TempRoot root;
    std::vector<int> prompts;
    std::vector<int> net_states;
    int dhcp_tasks = 0, cleared = 0, sleeps = 0;
    bool wifi = false;

    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/run/media/mmcblk0p8/.keep", "");
        UdiskCheck::statfs_hook() = fake_statfs;
        auto& p = HotplugCheck::port();
        p = HotplugPort{};
        p.prompt = [this](int id) { prompts.push_back(id); };
        p.sleep_ms = [this](unsigned) { ++sleeps; };
        p.wifi_connected = [this] { return wifi; };
        p.set_net_state = [this](int s) { net_states.push_back(s); };
        p.queue_eth0_dhcp = [this] { ++dhcp_tasks; };
        p.clear_blocked_keys = [this] { ++cleared; };
        HotplugCheck::instance().reset_for_test();
    }
    void TearDown() override { HotplugCheck::port() = HotplugPort{}; }

    // A stick: a mounted folder, its device node, its usb-storage host and its label line.
    void stick(const std::string& dev, const std::string& dir, const std::string& blkid_fields) {
        root.write("/dev/" + dev, "");
        root.write(dir + "/.keep", "");
        root.write("/sim-state/blkid/" + dev, blkid_fields);
        std::string m = root.read("/etc/mtab");
        root.write("/etc/mtab", m + "/dev/" + dev + " " + dir + " vfat rw 0 0\n");
    }
    std::vector<udisk_info_t> infos() {
        auto& u = UdiskCheck::instance();
        std::vector<udisk_info_t> v(u.get_udisk_count());
        if (!v.empty()) {
            EXPECT_TRUE(u.get_udisk_info(v.data(), unsigned(v.size())));
        }
        return v;
    }
};

TEST_F(HotplugFixture, SticksAreNamedByLabelInMountOrder) {
    root.write("/proc/scsi/usb-storage/0", "");
    root.write("/etc/mtab", "rootfs / rootfs rw 0 0\n");
    stick("sda1", "/mnt/a", "LABEL=\"DATA\" LABEL_FATBOOT=\"BOOTNAME\"");
    stick("sda10", "/mnt/b", "LABEL=\"ABCDEFGHIJKLMNOPQRST\"");
    stick("sdb1", "/mnt/c", "UUID=\"1234\"");
    stick("sdc1", "/mnt/empty", "LABEL=\"Z\"");
    auto& u = UdiskCheck::instance();
    ASSERT_TRUE(u.scan(true));
    auto v = infos();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_STREQ(v[0].name, "BOOTNAME");
    EXPECT_STREQ(v[0].path, "/mnt/a");
    EXPECT_STREQ(v[1].name, "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(v[2].name, "Udisk2");
    udisk_info_t small[1];
    EXPECT_FALSE(u.get_udisk_info(small, 1));
    EXPECT_FALSE(u.scan(false));  // presence changed under the caller
    EXPECT_EQ(u.get_udisk_count(), 0u);
}

TEST_F(HotplugFixture, DiskArrivalRetriesAndLastRemovalIsReported) {
    auto& hc = HotplugCheck::instance();
    root.write("/proc/scsi/usb-storage/0", "");
    root.write("/etc/mtab", "");
    EXPECT_FALSE(hc.check_udisk());  // not yet mounted: 10 tries of 200 ms, nothing published
    EXPECT_EQ(sleeps, 10);
    EXPECT_FALSE(hc.get_udisk_status());
    stick("sda1", "/mnt/a", "");
    EXPECT_TRUE(hc.check_udisk());
    EXPECT_TRUE(hc.get_udisk_status());
    EXPECT_STREQ(infos().at(0).name, "Udisk0");
    EXPECT_EQ(prompts, std::vector<int>{2});
    EXPECT_FALSE(hc.check_udisk());  // nothing changed
    root.write("/etc/mtab", "");
    std::remove(root.host("/proc/scsi/usb-storage/0").c_str());
    EXPECT_TRUE(hc.check_udisk());
    EXPECT_FALSE(hc.get_udisk_status());
    EXPECT_EQ(prompts, (std::vector<int>{2, 3}));
}

// A listed stick stays listed while the monitor rescans it (up to eleven scans in a poll, each
// running the label command): a reader in between, a save to the stick, finds it every time.
TEST_F(HotplugFixture, AListedStickStaysListedWhileTheMonitorRescans) {
    auto& u = UdiskCheck::instance();
    root.write("/proc/scsi/usb-storage/0", "");
    stick("sda1", "/mnt/a", "LABEL=\"DATA\"");
    ASSERT_TRUE(u.scan(true));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, missing{0};
    std::thread reader([&] {
        // The count alone: the records' copy prints two diagnostic lines a call.
        while (!done) {
            if (u.get_udisk_count() == 0)
                ++missing;
            ++reads;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(u.scan(true));
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(missing.load(), 0);
}

// A stick in at power-on is listed by the start-up before any reader runs, without publishing or
// announcing it: that stays the monitor's first pass. Without a stick nothing is listed.
TEST_F(HotplugFixture, AStickInAtPowerOnIsListedBeforeTheMonitorRuns) {
    auto& hc = HotplugCheck::instance();
    root.write("/proc/scsi/usb-storage/0", "");
    stick("sda1", "/mnt/a", "LABEL=\"DATA\"");
    hc.list_udisks_at_start();
    ASSERT_EQ(infos().size(), 1u);
    EXPECT_STREQ(infos()[0].path, "/mnt/a");
    EXPECT_FALSE(hc.get_udisk_status());
    EXPECT_TRUE(prompts.empty());
    root.write("/etc/mtab", "");
    std::remove(root.host("/proc/scsi/usb-storage/0").c_str());
    UdiskCheck::instance().scan(false);
    hc.list_udisks_at_start();
    EXPECT_EQ(UdiskCheck::instance().get_udisk_count(), 0u);
}

// A kill during a save to a stick leaves its temporary file there: it goes as the stick is first
// listed (at the start, or as the monitor sees it mounted), never while the stick stays listed
// (a save to it may be writing its temporary file), and again after the stick was out.
TEST_F(HotplugFixture, TemporaryFilesAKillLeftOnAStickGoWhenItIsFirstListed) {
    auto& hc = HotplugCheck::instance();
    auto& u = UdiskCheck::instance();
    root.write("/proc/scsi/usb-storage/0", "");
    stick("sdd1", "/mnt/kept", "LABEL=\"KEPT\"");
    root.write("/mnt/kept/wave/a.csv", "old");
    root.write("/mnt/kept/wave/a.csv.~new", "torn");
    root.write("/mnt/kept/x.png.~new", "torn");
    hc.list_udisks_at_start();
    ASSERT_EQ(u.get_udisk_count(), 1u);
    EXPECT_FALSE(root.exists("/mnt/kept/wave/a.csv.~new"));
    EXPECT_FALSE(root.exists("/mnt/kept/x.png.~new"));
    EXPECT_EQ(root.read("/mnt/kept/wave/a.csv"), "old");

    root.write("/mnt/kept/b.csv.~new", "a save in progress");
    EXPECT_TRUE(hc.check_udisk());  // the monitor's first pass publishes the stick, scanning it again
    EXPECT_TRUE(root.exists("/mnt/kept/b.csv.~new")) << "a rescan of a listed stick removes nothing";

    root.write("/etc/mtab", "");
    std::remove(root.host("/proc/scsi/usb-storage/0").c_str());
    EXPECT_TRUE(hc.check_udisk());
    root.write("/proc/scsi/usb-storage/0", "");
    stick("sdd1", "/mnt/kept", "LABEL=\"KEPT\"");
    EXPECT_TRUE(hc.check_udisk());
    EXPECT_EQ(u.get_udisk_count(), 1u);
    EXPECT_FALSE(root.exists("/mnt/kept/b.csv.~new")) << "the stick put in again is swept";
}

constexpr const char* kDevices =
    "I: Bus=0003\nN: Name=\"Logi USB Keyboard System Control\"\nS: Sysfs=/x\nH: Handlers=kbd event7\nB: EV=13\n\n"
    "I: Bus=0003\nN: Name=\"Logi USB Keyboard\"\nP: Phys=usb\nS: Sysfs=/y\nH: Handlers=sysrq kbd event3 leds\n"
    "B: EV=120013\n\n"
    "I: Bus=0003\nN: Name=\"USB Optical Mouse\"\nS: Sysfs=/z\nH: Handlers=mouse0 event5\nB: EV=17\n\n"
    "I: Bus=0003\nN: Name=\"Other Keyboard\"\nS: Sysfs=/w\nH: Handlers=event9\nB: EV=13\n";

TEST_F(HotplugFixture, HidCheckSettlesOnTheTwentiethIterationAndPromptsOnce) {
    root.write("/proc/bus/input/devices", kDevices);
    auto& hc = HotplugCheck::instance();
    hc.set_mouse_status(true, false);  // the mouse reader saw data first
    std::uint8_t pending = 1;
    int state = 0;
    for (int i = 1; i <= 19; ++i)
        hc.loop_step(pending, state, nullptr, 0);
    EXPECT_FALSE(hc.get_keyboard_status());
    hc.loop_step(pending, state, nullptr, 0);
    EXPECT_TRUE(hc.get_keyboard_status());
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(prompts, (std::vector<int>{4, 6}));
    HidDevRecord rec[2];
    ASSERT_TRUE(HidDevCheck::instance().get_devices(rec, 2));
    EXPECT_STREQ(rec[0].event_path, "/dev/input/event5");
    EXPECT_STREQ(rec[1].event_path, "/dev/input/event3");  // scan stops at the plain mouse
    EXPECT_FALSE(HidDevCheck::instance().get_devices(rec, 1));

    const char other[] = "change@/module/x";
    hc.loop_step(pending, state, other, sizeof other);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(state, -1);
    for (int i = 0; i < 25; ++i)
        hc.loop_step(pending, state, nullptr, 0);
    EXPECT_EQ(prompts.size(), 2u);  // idle until an add or remove
    root.write("/proc/bus/input/devices", "");
    const char rm[] = "remove@/devices/usb1";
    hc.loop_step(pending, state, rm, sizeof rm);
    for (int i = 0; i < 20; ++i)
        hc.loop_step(pending, state, nullptr, 0);
    EXPECT_EQ(prompts, (std::vector<int>{4, 6, 5, 7}));
}

TEST_F(HotplugFixture, CableAndDevicePortFollowTheirFiles) {
    auto& hc = HotplugCheck::instance();
    EXPECT_FALSE(hc.check_network());  // no carrier file
    wifi = true;
    root.write("/sys/class/net/eth0/carrier", "1\n");
    EXPECT_TRUE(hc.check_network());
    root.write("/sys/class/net/eth0/carrier", "0\n");
    EXPECT_TRUE(hc.check_network());
    EXPECT_FALSE(hc.check_network());
    EXPECT_EQ(net_states, (std::vector<int>{1, 2}));
    EXPECT_EQ(dhcp_tasks, 1);
    EXPECT_EQ(cleared, 1);
    root.write("/sys/devices/platform/fe8a0000.usb2-phy/extcon/extcon0/state", "USB-HOST=0\nUSB=1\n");
    EXPECT_TRUE(hc.check_usb_device());
    EXPECT_FALSE(hc.get_usbtmc_status());  // only the first line counts
    root.write("/sys/devices/platform/fe8a0000.usb2-phy/extcon/extcon0/state", "USB=1\n");
    EXPECT_TRUE(hc.check_usb_device());
    EXPECT_TRUE(hc.get_usbtmc_status());
    EXPECT_EQ(cleared, 2);
}

} // namespace

#include "board/sim/hotplug/SimHotplug.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST_F(HotplugFixture, SimulatedAttachmentsReachTheMonitorThroughItsSocket) {
    root.write("/sim-state/.keep", "");
    int s = open_uevent_socket();
    ASSERT_GE(s, 0);
    auto& hc = HotplugCheck::instance();
    std::uint8_t pending = 0;
    int state = -1;
    auto pass = [&] {
        char buf[1025] = {};
        long n = ::recv(s, buf, 1024, MSG_DONTWAIT);
        hc.loop_step(pending, state, n > 0 ? buf : nullptr, n);
    };
    osc::sim::attach_stick(0, "sda1", "/mnt/usb0", "STICK");
    osc::sim::attach_hid(false, 4);
    pass();
    EXPECT_TRUE(hc.get_udisk_status());
    EXPECT_STREQ(infos().at(0).name, "STICK");
    EXPECT_EQ(state, 1);
    for (int i = 0; i < 20; ++i)
        pass();
    EXPECT_TRUE(hc.get_mouse_status());
    osc::sim::set_lan_cable(true);
    pass();
    EXPECT_TRUE(hc.get_network_status());
    osc::sim::detach_stick(0, "sda1");
    pass();
    EXPECT_FALSE(hc.get_udisk_status());
    EXPECT_EQ(prompts, (std::vector<int>{2, 4, 3}));
    ::close(s);
}

} // namespace

namespace {

// The mouse reader takes the mouse the monitor lists: its cell, its event node, and the cell
// again when it opens or loses the device.
TEST_F(HotplugFixture, TheMouseReaderOpensTheMouseTheMonitorLists) {
    root.write("/sim-state/.keep", "");
    int s = open_uevent_socket();
    ASSERT_GE(s, 0);
    auto& hc = HotplugCheck::instance();
    std::uint8_t pending = 0;
    int state = -1;
    auto settle = [&] {
        for (int i = 0; i < 21; ++i) {
            char buf[1025] = {};
            long n = ::recv(s, buf, 1024, MSG_DONTWAIT);
            hc.loop_step(pending, state, n > 0 ? buf : nullptr, n);
        }
    };
    set_mouse_presence(hotplug_mouse_presence());
    MousePresence p = mouse_presence();
    ASSERT_TRUE(p.attached && p.device_path && p.set_attached_cell);
    EXPECT_FALSE(p.attached());

    osc::sim::attach_hid(false, 4);
    settle();
    EXPECT_TRUE(p.attached());
    EXPECT_EQ(p.device_path(), "/dev/input/event4");
    MouseReader reader;
    reader.step();
    EXPECT_TRUE(reader.connected());
    EXPECT_TRUE(hc.get_mouse_status());

    p.set_attached_cell(false);
    EXPECT_FALSE(hc.get_mouse_status());
    osc::sim::detach_hid(false);
    settle();
    EXPECT_FALSE(p.attached());
    reader.step();
    EXPECT_FALSE(reader.connected());
    set_mouse_presence({});
    ::close(s);
}

} // namespace
