// The Wi-Fi list and its rows over the simulated radio, and the Wi-Fi page against its cells:
// which networks get rows, the joined one first with its marker, a row's way from open to
// the connect job and back, the page's static set and the joined network's block.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "board/api/HotplugCheck.h"
#include "base/TaskRegistry.h"
#include "board/api/WifiControl.h"
#include "widgets/kel_checkbox.h"
#include "widgets/kel_ip_box.h"
#include "widgets/kel_ip_edit.h"
#include "board/api/kel_indev_wifi.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/wifi/kel_utility_wifi_set.h"
#include "ui/10_3_inch/wifi/kel_wifi_set.h"
#include "ui/10_3_inch/wifi/wifi_wiring.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "widgets/kel_net_set.h"
#include "tests/support/test_hooks.h"
#include "base/long_task.h"
#include "platform/mono_clock.h"
#include "tests/ui/10_3_inch/utility/utility_fixture.h"
#include "board/api/utility_network_control.h"

namespace osc::test {
namespace {

const char* kBoard = R"json({"wifi": {"connect_polls": 1, "networks": [
  {"ssid": "Lab", "bssid": "02:00:00:a0:00:01", "frequency": 2437, "signal": -50,
   "flags": "[WPA2-PSK-CCMP][ESS]", "password": "right-pass"},
  {"ssid": "", "bssid": "02:00:00:a0:00:09", "frequency": 2412, "signal": -55,
   "flags": "[WPA2-PSK-CCMP][ESS]", "password": "x"},
  {"ssid": "Cafe", "bssid": "02:00:00:a0:00:02", "frequency": 5180, "signal": -70,
   "flags": "[ESS]", "password": ""}]}})json";

// The fake clock's sleeps stand for the time in which the acquisition thread polls the link.
struct TaskClock : FakeClock {
    std::function<void()> on_sleep;
    void sleep_ns(std::int64_t ns) override {
        FakeClock::sleep_ns(ns);
        if (on_sleep)
            on_sleep();
    }
};

class WifiPagesTest : public UtilityUiTest {
protected:
    void SetUp() override {
        UtilityUiTest::SetUp();
        root.write("/sim/board.json", kBoard);
        root.write("/etc/systemd/network/.keep", "");
        for (const char* m : {"wlan_mt7961_usb_prealloc.ko", "wlan_mt7961_usb.ko"})
            root.write(std::string("/run/media/mmcblk0p7/oscillograph/driver/") + m, "module");
        net.init();
        HotplugCheck::instance().reset_for_test();
        net.set_wifi_swicth(1, false);
        net.set_wifi_status(0, false);
        net.set_wifi_set_status(0, false);
        net.set_wlan_mode(0, false);
        WifiControl::instance().set_wifi_work_status(0, false);
        WifiControl::instance().set_wifi_host("", 1, false);
        kel_indev_wifi::prompt_hook() = [](int) {};
        set_clock(&clock);
        wifi = std::make_unique<kel_indev_wifi>(&tasks, &worker);
        wifi->init();
        ASSERT_TRUE(wifi->update_wifi_list_info());
        saved = wifi_ui_adapter();
        wifi_ui_adapter() = [this] { return wifi.get(); };
    }
    void TearDown() override {
        cycle();
        wifi_ui_adapter() = saved;
        set_clock(nullptr);
        kel_indev_wifi::prompt_hook() = nullptr;
        net.set_wifi_status(0, false);
        net.set_wifi_set_status(0, false);
        UtilityUiTest::TearDown();
    }
    void join_lab() {
        clock.on_sleep = [this] { wifi->wifi_check_task(); };
        WifiControl::instance().set_wifi_host("Lab", 4, false);
        WifiControl::instance().set_wifi_password("right-pass", 11, false);
        wifi->connect_task_resgister();
        ASSERT_TRUE(worker.run_once());
        ASSERT_EQ(net.get_wifi_status(), 1);
        clock.on_sleep = nullptr;
    }
    static int height(kel_obj* o) {
        lv_obj_update_layout(o->obj);
        return lv_obj_get_height(o->obj);
    }
    void click(kel_obj* o) {
        o->send_event(LV_EVENT_CLICKED, nullptr);
        cycle();
    }

    utility_network_control& net = utility_network_control::instance();
    TaskRegistry tasks;
    long_task worker;  // no thread: the test runs the join
    TaskClock clock;
    std::unique_ptr<kel_indev_wifi> wifi;
    std::function<kel_indev_wifi*()> saved;
};

TEST_F(WifiPagesTest, RowsForTheVisibleNetworksAndTheJoinedOneFirst) {
    auto* list = new kel_wifi_set(gScreen());
    ASSERT_EQ(list->rows.size(), 2u) << "the hidden network gets no row";
    EXPECT_EQ(list->rows[0]->info.ssid, "Lab");
    EXPECT_EQ(list->rows[1]->info.ssid, "Cafe");
    for (kel_wifi_cont* r : list->rows) {
        EXPECT_FALSE(r->connected);
        EXPECT_EQ(r->connected_icon, nullptr);
        EXPECT_EQ(height(r), kel_wifi_cont::kClosedHeight);
    }
    EXPECT_FALSE(hidden(list->rows[0]->lock));
    EXPECT_TRUE(hidden(list->rows[1]->lock)) << "an open network shows no lock";

    join_lab();
    cycle();  // the join's list notification builds the list again
    ASSERT_EQ(list->rows.size(), 2u) << "the joined network has one row only";
    EXPECT_EQ(list->rows[0]->info.ssid, "Lab");
    EXPECT_TRUE(list->rows[0]->connected);
    ASSERT_NE(list->rows[0]->connected_icon, nullptr);
    EXPECT_TRUE(hidden(list->rows[0]->lock));
    EXPECT_EQ(list->rows[1]->info.ssid, "Cafe");
    render("wifi_list_joined.png");

    // The joined row opens on Disconnect and info.
    click(list->rows[0]);
    EXPECT_EQ(list->rows[0]->row_state, WIFI_ROW_CONNECTED);
    EXPECT_FALSE(hidden(list->rows[0]->disconnect_btn));
    EXPECT_FALSE(hidden(list->rows[0]->info_btn));
    click(list->rows[0]->disconnect_btn);
    EXPECT_EQ(net.get_wifi_status(), 0);
    list->close();
}

TEST_F(WifiPagesTest, ARowOpensCollapsesAndWalksThroughTheConnectJob) {
    auto* list = new kel_wifi_set(gScreen());
    ASSERT_EQ(list->rows.size(), 2u);
    kel_wifi_cont* lab = list->rows[0];
    kel_wifi_cont* cafe = list->rows[1];

    click(lab);
    EXPECT_EQ(height(lab), kel_wifi_cont::kOpenHeight);
    EXPECT_FALSE(hidden(lab->connect_btn));
    EXPECT_TRUE(hidden(lab->password_box));
    EXPECT_EQ(net.get_wifi_set_status(), 1) << "no scan under an open row";

    click(cafe);
    EXPECT_EQ(height(lab), kel_wifi_cont::kClosedHeight) << "opening one row closes the other";
    EXPECT_EQ(height(cafe), kel_wifi_cont::kOpenHeight);
    click(cafe);
    EXPECT_EQ(height(cafe), kel_wifi_cont::kClosedHeight);
    EXPECT_EQ(net.get_wifi_set_status(), 0);

    // Lab was closed by Cafe's click, its own state still open: its next click closes it.
    click(lab);
    EXPECT_EQ(lab->row_state, 0);
    click(lab);
    ASSERT_EQ(lab->row_state, WIFI_ROW_OPEN);

    click(lab->connect_btn);
    EXPECT_FALSE(hidden(lab->password_box));
    EXPECT_FALSE(hidden(lab->auto_connect));
    EXPECT_FALSE(hidden(lab->connect_btn));
    lab->password_box->set_text("right-pass");
    lab->password_box->send_event(get_event_keyboard(), nullptr);
    EXPECT_STREQ(lab->password_box->get_text(), "**********") << "the key is not shown";
    render("wifi_row_password.png");

    click(lab->connect_btn);
    EXPECT_TRUE(worker.contains("connect wifi"));
    char key[WifiControl::kTextSize] = {};
    ASSERT_TRUE(WifiControl::instance().get_wifi_password(key, sizeof key));
    EXPECT_STREQ(key, "right-pass");
    EXPECT_FALSE(hidden(lab->cancel_btn));
    EXPECT_TRUE(hidden(lab->connect_btn));
    EXPECT_TRUE(hidden(lab->password_box));

    click(lab->cancel_btn);
    EXPECT_FALSE(worker.contains("connect wifi"));
    EXPECT_EQ(WifiControl::instance().get_wifi_work_status(), WIFI_ROW_PASSWORD);
    EXPECT_FALSE(hidden(lab->password_box)) << "back at the password entry";
    list->close();
}

// The Wi-Fi windows' links are the only way to their page and list: on a board with the adapter
// the UTILITY window's Wi-Fi entry holds the Wi-Fi page, and NET_SET's panel is the Wi-Fi list.
TEST_F(WifiPagesTest, TheUtilityWindowAndNetSetReachThePageAndListThroughTheWifiLinks) {
    TestHooks fakes;
    fakes.install(utility_window_links().device_type, [] { return 1u; });
    fakes.install(utility_wifi_page_links().make_page, wifi_utility_page_links().make_page);
    fakes.install(net_set_wifi_panel_factory().make, wifi_panel_links().make);
    kel_utility_set* w = nullptr;
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        w = kel_utility_set::new_del_instance(gScreen());
    }
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->present[2]) << "the Wi-Fi entry";
    EXPECT_TRUE(std::any_of(w->pages.begin(), w->pages.end(),
                            [](kel_utility* p) { return dynamic_cast<kel_utility_wifi_set*>(p) != nullptr; }));
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        kel_utility_set::new_del_instance(gScreen());
        kel_obj* panel = net_set_wifi_panel_factory().make(gScreen());
        EXPECT_NE(dynamic_cast<kel_wifi_set*>(panel), nullptr);
        panel->close();
    }
    cycle();
}

TEST_F(WifiPagesTest, PageStoresTheStaticSetAndShowsTheJoinedNetwork) {
    auto* page = new kel_utility_wifi_set(gScreen());
    EXPECT_TRUE(hidden(page->info_title)) << "not joined";
    page->boxes[0]->set_text("192.168.30.9");
    page->boxes[1]->set_text("255.255.0.255");
    page->boxes[2]->set_text("192.168.30.1");
    page->boxes[3]->set_text("192.168.30.2");
    page->apply->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(net.get_wlan_ip(), str_to_ip_num("192.168.30.9"));
    EXPECT_EQ(net.get_wlan_mask(), str_to_ip_num("255.255.255.0"));
    EXPECT_NE(root.read("/etc/systemd/network/10-wlan0.network").find("Address=192.168.30.9/24"), std::string::npos);

    page->clear->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_STREQ(page->boxes[0]->get_text(), "0.0.0.0");
    EXPECT_EQ(net.get_wlan_ip(), str_to_ip_num("192.168.30.9")) << "Clear stores nothing";

    page->mode->set_selected(1);
    page->mode->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    cycle();
    EXPECT_EQ(page->boxes[1]->edit->keyboard_disabled, 1);
    page->boxes[0]->set_text("10.9.9.9");
    page->apply->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_NE(net.get_wlan_ip(), str_to_ip_num("10.9.9.9")) << "DHCP: Apply does nothing";

    join_lab();
    cycle();
    EXPECT_FALSE(hidden(page->info_title));
    EXPECT_STREQ(lv_label_get_text(page->info_name->obj), "Lab");
    EXPECT_STREQ(lv_label_get_text(page->info_frequency->obj), "2437");
    kas_wifi_info_t cur;
    ASSERT_TRUE(wifi->get_current_info(cur));
    EXPECT_FALSE(cur.bssid.empty());
    EXPECT_EQ(lv_label_get_text(page->info_address->obj), cur.bssid) << "the link's address";
    EXPECT_STREQ(lv_label_get_text(page->status->obj), "Connected");
    render("utility_wifi.png");
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

} // namespace
} // namespace osc::test
