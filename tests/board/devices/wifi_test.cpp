// The Wi-Fi adapter against the simulated radio of the wpa_cli and wpa_supplicant stand-ins:
// scan parsing, the status and list tasks, and the join with its three outcomes and cancel.
#include "board/api/HotplugCheck.h"
#include "base/TaskRegistry.h"
#include "board/api/WifiControl.h"
#include "board/api/kel_indev_net.h"
#include "board/api/kel_indev_wifi.h"
#include "base/long_task.h"
#include "platform/mono_clock.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"
#include "board/api/utility_network_control.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

const char* kBoard = R"json({"wifi": {"connect_polls": 2, "networks": [
  {"ssid": "Lab", "bssid": "02:00:00:a0:00:01", "frequency": 2437, "signal": -50,
   "flags": "[WPA2-PSK-CCMP][ESS]", "password": "right-pass"},
  {"ssid": "Far", "bssid": "02:00:00:a0:00:02", "frequency": 5180, "signal": -80,
   "flags": "[WPA2-PSK-CCMP][ESS]", "password": "far-away-1", "reachable": false},
  {"ssid": "Q\"uote $(reboot)", "bssid": "02:00:00:a0:00:03", "frequency": 2412, "signal": -60,
   "flags": "[WPA2-PSK-CCMP][ESS]", "password": "quoted-key"}]}})json";

// The fake clock's sleeps can stand for time in which the acquisition thread runs its tasks.
struct TaskClock : osc::FakeClock {
    std::function<void()> on_sleep;
    void sleep_ns(std::int64_t ns) override {
        FakeClock::sleep_ns(ns);
        if (on_sleep)
            on_sleep();
    }
};

struct Wifi : testing::Test {
    osc::test::TempRoot root;
    TaskRegistry tasks;
    long_task worker;  // no thread: the test runs the join
    TaskClock clock;
    utility_network_control& net = utility_network_control::instance();
    std::mutex prompts_mtx;
    std::vector<int> prompts;

    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/sim/board.json", kBoard);
        root.write("/etc/systemd/network/.keep", "");
        for (const char* m : {"wlan_mt7961_usb_prealloc.ko", "wlan_mt7961_usb.ko"})
            root.write(std::string("/run/media/mmcblk0p7/oscillograph/driver/") + m, "module");
        net.init();
        HotplugCheck::instance().reset_for_test();
        net.set_wifi_swicth(1, false);  // no adapter instance yet: only the cell
        net.set_wifi_status(0, false);
        net.set_wifi_set_status(0, false);
        net.set_network_status(0, false);
        WifiControl::instance().set_wifi_work_status(WIFI_ROW_CONNECTING, false);
        kel_indev_wifi::prompt_hook() = [this](int id) {
            std::lock_guard<std::mutex> lk(prompts_mtx);
            prompts.push_back(id);
        };
        osc::set_clock(&clock);
    }
    void TearDown() override {
        osc::set_clock(nullptr);
        kel_indev_wifi::prompt_hook() = nullptr;
        net.set_wifi_status(0, false);
        kel_indev_net::port() = NetModelPort{};
        HotplugCheck::port() = HotplugPort{};
    }

    // Every wpa_cli call so far, as its argument list.
    std::vector<std::vector<std::string>> calls() {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(root.read("/sim-state/wpa_cli.log"));
        for (std::string l; std::getline(in, l);)
            out.push_back(nlohmann::json::parse(l).get<std::vector<std::string>>());
        return out;
    }
    int count(const std::string& request) {
        int n = 0;
        for (auto& c : calls())
            n += c.size() > 2 && c[2] == request;
        return n;
    }
    void choose(const std::string& name, const std::string& password) {
        WifiControl::instance().set_wifi_host(name.c_str(), name.size() + 1, false);
        WifiControl::instance().set_wifi_password(password.c_str(), password.size() + 1, false);
    }
    void join(kel_indev_wifi& w) {
        w.connect_task_resgister();
        ASSERT_TRUE(worker.run_once());
    }
};

kas_wifi_info_t entry(kel_indev_wifi& w, unsigned i) {
    kas_wifi_info_t e;
    w.get_list_entry(i, e);
    return e;
}

TEST(WifiScan, ParsesTheResultsTable) {
    const std::string header = "bssid / frequency / signal level / flags / ssid\n";
    EXPECT_TRUE(kel_indev_wifi::parse_scan(header).empty());
    auto l = kel_indev_wifi::parse_scan(header +
                                        "aa:01\t2412\t-55\t[WPA2-PSK-CCMP][ESS]\tHome\n"
                                        "aa:02\t5180\t-40\t[ESS]\tHome\n"
                                        "aa:03\t2437\t-70\t[WPA-PSK-TKIP]\t\n"
                                        "aa:04\t2437\t-90\t[ESS]\t   \n"
                                        "aa:05\t2462\t-30\t[ESS]\tx\n");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].bssid, "aa:01") << "the first line of a name wins";
    EXPECT_EQ(l[0].frequency, 2412);
    EXPECT_TRUE(l[0].secured);
    EXPECT_EQ(l[1].ssid, "<Hidden SSID>");
    EXPECT_TRUE(l[1].hidden);
    EXPECT_EQ(l[1].bssid, "aa:03") << "empty, blank and one-character names collapse into one record";

    struct Case {
        int dbm, level;
    } cases[] = {{-88, 0}, {-87, 1}, {-77, 1}, {-76, 2}, {-66, 2}, {-65, 3}, {-55, 3}, {-54, 4}, {-20, 4}};
    for (auto c : cases)
        EXPECT_EQ(kel_indev_wifi::level_of(c.dbm), c.level) << c.dbm;
}

TEST_F(Wifi, BringUpScanAndListTaskAgainstTheRadio) {
    kel_indev_wifi w(&tasks, &worker);
    w.init();
    EXPECT_EQ(tasks.size(), 2u) << "status task, and the list task with the switch on";
    EXPECT_TRUE(w.list_task_on());
    EXPECT_NE(root.read("/sim-state/modules").find("wlan_mt7961_usb "), std::string::npos);

    EXPECT_TRUE(w.update_wifi_list_info());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(entry(w, 0).ssid, "Lab") << "strongest first";
    EXPECT_EQ(entry(w, 2).level, 1);
    EXPECT_EQ(net.get_wifi_update(), 1);

    // A busy radio keeps the list; an open row skips the scan altogether.
    root.write("/sim/board.json", R"({"wifi": {"scan_busy": true, "networks": []}})");
    EXPECT_EQ(w.scan_hostpot(), -1);
    EXPECT_EQ(w.size(), 3u);
    int scans = count("scan");
    net.set_wifi_set_status(1, false);
    EXPECT_FALSE(w.update_wifi_list_info());
    EXPECT_EQ(count("scan"), scans);
    kas_wifi_info_t out;
    EXPECT_FALSE(w.get_list_entry(3, out));
    EXPECT_FALSE(w.get_current_info(out)) << "not connected";
}

TEST_F(Wifi, RightPasswordJoinsOnceTheStatusTaskSeesTheLink) {
    kel_indev_wifi w(&tasks, &worker);
    w.init();
    w.update_wifi_list_info();
    clock.on_sleep = [&] { w.wifi_check_task(); };  // the acquisition thread's status task
    choose("Lab", "right-pass");
    join(w);
    EXPECT_EQ(prompts, std::vector<int>{86});
    EXPECT_EQ(WifiControl::instance().get_wifi_work_status(), WIFI_ROW_CONNECTED);
    EXPECT_EQ(net.get_wifi_status(), 1);
    EXPECT_EQ(net.get_network_status(), 2) << "Wi-Fi only, no cable";
    EXPECT_EQ(root.read("/etc/systemd/network/10-wlan0.network"),
              "[Match]\n        Name=wlan0\n\n[Network]\n        DHCP=yes\n\n");
    kas_wifi_info_t cur;
    ASSERT_TRUE(w.get_current_info(cur));
    EXPECT_EQ(cur.ssid, "Lab");
    EXPECT_EQ(cur.frequency, 2437);
    EXPECT_EQ(cur.level, 4);

    // The password reaches the radio but no log, and the saved configuration holds only the
    // derived key.
    for (const char* file : {"/sim-state/wpa_cli.log", "/etc/wpa_supplicant.conf", "/var/log/command_refusals.log"})
        EXPECT_EQ(root.read(file).find("right-pass"), std::string::npos) << file;
    EXPECT_NE(root.read("/etc/wpa_supplicant.conf").find("ssid=\"Lab\""), std::string::npos);
}

TEST_F(Wifi, FailuresMapToTheirPromptsAndRowStates) {
    struct Case {
        const char* name;
        std::string ssid, password;
        int prompt;
        std::uint8_t status;
    } cases[] = {
        {"wrong password", "Lab", "wrong-pass", 83, WIFI_ROW_CLOSED},
        {"no link in time", "Far", "far-away-1", 87, WIFI_ROW_PASSWORD},
        {"password too long", "Lab", std::string(89, 'k'), 83, WIFI_ROW_CLOSED},
    };
    kel_indev_wifi w(&tasks, &worker);
    w.init();
    for (const auto& c : cases) {
        prompts.clear();
        int before = count("enable_network");
        choose(c.ssid, c.password);
        std::int64_t start = osc::mono_ms();
        join(w);
        EXPECT_EQ(prompts, std::vector<int>{c.prompt}) << c.name;
        EXPECT_EQ(WifiControl::instance().get_wifi_work_status(), c.status) << c.name;
        if (c.prompt == 87)
            EXPECT_GE(osc::mono_ms() - start, kel_indev_wifi::kJoinTimeoutMs) << c.name;
        else
            EXPECT_EQ(count("enable_network"), before) << c.name << ": stops at the refused key";
    }
    auto all = calls();
    EXPECT_EQ(std::count(all.begin(), all.end(), std::vector<std::string>{"-i", "wlan0", "set_network", "0", "psk", "***"}), 2)
        << "the over-long key never reaches the tool";
}

TEST_F(Wifi, CancelDuringTheWaitEndsWithThePasswordPromptAndTheEntryRow) {
    kel_indev_wifi w(&tasks, &worker);
    w.init();
    choose("Far", "far-away-1");
    std::mutex m;
    std::condition_variable cv;
    bool waiting = false, released = false, finished = false;
    const auto test_thread = std::this_thread::get_id();
    clock.on_sleep = [&] {
        std::unique_lock<std::mutex> lk(m);
        if (std::this_thread::get_id() != test_thread) {  // the job, waiting for the link
            waiting = true;
            cv.notify_all();
            cv.wait_for(lk, std::chrono::seconds(20), [&] { return released; });
        } else {  // the cancel, waiting for the job to end
            released = true;
            cv.notify_all();
            cv.wait_for(lk, std::chrono::seconds(20), [&] { return finished; });
        }
    };
    w.connect_task_resgister();
    std::thread job([&] {
        worker.run_once();
        std::lock_guard<std::mutex> lk(m);
        finished = true;
        cv.notify_all();
    });
    {
        std::unique_lock<std::mutex> lk(m);
        ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(20), [&] { return waiting; }));
    }
    w.cancel_connect();
    job.join();
    EXPECT_EQ(prompts, std::vector<int>{83});
    EXPECT_EQ(WifiControl::instance().get_wifi_work_status(), WIFI_ROW_PASSWORD);
    EXPECT_FALSE(worker.contains("connect wifi"));
}

TEST_F(Wifi, NetworkNameFromTheAirReachesTheToolAsOneUnchangedArgument) {
    kel_indev_wifi w(&tasks, &worker);
    w.init();
    clock.on_sleep = [&] { w.wifi_check_task(); };
    const std::string name = "Q\"uote $(reboot)";
    choose(name, "quoted-key");
    join(w);
    EXPECT_EQ(prompts, std::vector<int>{86});
    bool seen = false;
    for (auto& c : calls())
        seen |= c == std::vector<std::string>{"-i", "wlan0", "set_network", "0", "ssid", "\"" + name + "\""};
    EXPECT_TRUE(seen);
    EXPECT_FALSE(root.exists("/var/log/command_refusals.log"));
}

TEST_F(Wifi, StatusTaskReconcilesOnTheFirstAndEveryEleventhCheckAndFollowsTheSwitch) {
    kel_indev_wifi w(&tasks, &worker);
    w.init();
    // Switch off: only the reconciliation asks for the link, on checks 1 and 12.
    net.set_wifi_swicth(0, false);
    for (int i = 0; i < 12; ++i)
        w.wifi_check_task();
    EXPECT_EQ(count("status"), 2);
    EXPECT_EQ(count("disconnect"), 0) << "switch off and link down: nothing to do";
    net.set_wifi_swicth(1, false);
    w.wifi_check_task();
    EXPECT_EQ(count("select_network"), 0) << "the next reconciliation is ten checks away";
    w.stop_list_task();
    w.sync_wifi_status();
    EXPECT_EQ(count("select_network"), 1) << "switch on and link down: the saved network is selected";
    EXPECT_TRUE(w.list_task_on());

    // A saved network joins at the supplicant's select; the edge reports the link once.
    choose("Lab", "right-pass");
    clock.on_sleep = [&] { w.wifi_check_task(); };
    join(w);
    clock.on_sleep = nullptr;
    ASSERT_EQ(net.get_wifi_status(), 1);

    // Switch off: the task only forgets its edge; back on, the next poll reports the link again.
    net.set_wifi_swicth(0, false);
    int polls = count("status");
    net.set_wifi_status(0, false);
    EXPECT_EQ(w.wifi_check_task(), 0);
    EXPECT_EQ(count("status"), polls);
    EXPECT_EQ(net.get_wifi_status(), 0);
    net.set_wifi_swicth(1, false);
    EXPECT_EQ(w.wifi_check_task(), 1);
    EXPECT_EQ(net.get_wifi_status(), 1);
}

} // namespace
