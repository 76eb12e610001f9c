// The LAN and tunnel pages against the network cells, the simulated board's systemctl and the
// tunnel client's files.
#include <filesystem>
#include <string>

#include "board/api/HotplugCheck.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_ip_box.h"
#include "widgets/kel_ip_edit.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/utility/kel_utility_net_pages.h"
#include "tests/ui/10_3_inch/utility/utility_fixture.h"
#include "board/api/utility_network_control.h"
#include "plugins/web/web_control.h"

namespace osc::test {
namespace {

TEST(UtilityMask, StoredAsTheContiguousMaskOfTheSameBitCount) {
    const struct {
        const char* text;
        std::int32_t mask;
    } cases[] = {
        {"255.0.255.0", 0x0000FFFF},     // 255.255.0.0
        {"255.255.0.255", 0x00FFFFFF},   // 255.255.255.0
        {"255.255.255.255", -1},
        {"0.0.0.0", 0},
        {"255.255.255.128", (std::int32_t)0x80FFFFFF},
    };
    for (const auto& c : cases) {
        std::int32_t m = 12345;
        ASSERT_TRUE(utility_normalised_mask(c.text, &m)) << c.text;
        EXPECT_EQ(m, c.mask) << c.text;
    }
    for (const char* bad : {"255..0.0", "255.x.0.0", "", "255.255.256.0"}) {
        std::int32_t m = 7;
        EXPECT_FALSE(utility_normalised_mask(bad, &m)) << bad;
        EXPECT_EQ(m, 7);
    }
}

class NetworkPagesTest : public UtilityUiTest {
protected:
    void SetUp() override {
        UtilityUiTest::SetUp();
        root.write("/etc/systemd/network/.keep", "");
        net.init();
        HotplugCheck::instance().reset_for_test();
        net.set_eth_mode(0, false);
        net.set_eth_ip(str_to_ip_num("10.1.2.3"), false);
        net.set_eth_mask(str_to_ip_num("255.255.0.0"), false);
        net.set_eth_gateway(str_to_ip_num("10.1.0.1"), false);
        net.set_eth_dns(str_to_ip_num("10.1.0.2"), false);
        net.set_frp_switch(0, false);
        std::filesystem::remove(root.host(WEB_FRPC_INI));
        root.write(WEB_CONFIG_JSON, "{}");
    }
    void TearDown() override {
        cycle();
        UtilityUiTest::TearDown();
    }
    std::string systemctl_log() { return root.read("/sim-state/systemctl.log"); }
    void set_frpc(bool running) {
        root.write("/sim-state/services", running ? "frpc active\n" : "");
        root.write("/sim-state/systemctl.log", "");
    }
    utility_network_control& net = utility_network_control::instance();
};

TEST_F(NetworkPagesTest, LanApplyStoresTheStaticSetAndWritesTheInterfaceFile) {
    auto* page = new kel_utility_lan_set(gScreen());
    EXPECT_STREQ(page->boxes[0]->get_text(), "10.1.2.3");
    EXPECT_STREQ(page->boxes[1]->get_text(), "255.255.0.0");
    render("utility_lan.png");

    page->boxes[0]->set_text("192.168.7.9");
    page->boxes[1]->set_text("255.0.255.0");
    page->boxes[2]->set_text("192.168.7.1");
    page->boxes[3]->set_text("255.255.255.255");
    EXPECT_EQ(net.get_eth_ip(), str_to_ip_num("10.1.2.3")) << "nothing is stored before Apply";
    page->apply->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(net.get_eth_ip(), str_to_ip_num("192.168.7.9"));
    EXPECT_EQ(net.get_eth_mask(), str_to_ip_num("255.255.0.0"));
    EXPECT_EQ(net.get_eth_gateway(), str_to_ip_num("192.168.7.1"));
    EXPECT_EQ(net.get_eth_dns(), -1);
    EXPECT_NE(root.read("/etc/systemd/network/10-eth0.network").find("Address=192.168.7.9/16"), std::string::npos);
    cycle();
    EXPECT_STREQ(page->boxes[1]->get_text(), "255.255.0.0") << "the box shows the stored mask";

    // Clear empties the boxes only.
    page->clear->send_event(LV_EVENT_CLICKED, nullptr);
    for (kel_ip_box* b : page->boxes)
        EXPECT_STREQ(b->get_text(), "0.0.0.0");
    EXPECT_EQ(net.get_eth_ip(), str_to_ip_num("192.168.7.9"));
    EXPECT_EQ(net.get_eth_dns(), -1);

    // A mask the conversion cannot read stores nothing at all.
    page->boxes[0]->set_text("192.168.7.50");
    page->boxes[1]->set_text("255..0.0");
    page->apply->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(net.get_eth_ip(), str_to_ip_num("192.168.7.9"));
    EXPECT_EQ(net.get_eth_mask(), str_to_ip_num("255.255.0.0"));
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

TEST_F(NetworkPagesTest, LanDhcpLocksTheBoxesAndApplyThenDoesNothing) {
    auto* page = new kel_utility_lan_set(gScreen());
    page->mode->set_selected(1);
    page->mode->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(net.get_eth_mode(), 1);
    cycle();
    for (kel_ip_box* b : page->boxes)
        EXPECT_EQ(b->edit->keyboard_disabled, 1);
    const std::int32_t ip = net.get_eth_ip();
    page->boxes[0]->set_text("1.2.3.4");
    page->apply->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(net.get_eth_ip(), ip);

    page->mode->set_selected(0);
    page->mode->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    cycle();
    for (kel_ip_box* b : page->boxes)
        EXPECT_EQ(b->edit->keyboard_disabled, 0);

    // The link status follows the cable, whoever notices it.
    HotplugCheck::instance().set(HotplugCheck::NETWORK, true, true);
    cycle();
    EXPECT_STREQ(lv_label_get_text(page->status->obj), "Connected");
    HotplugCheck::instance().set(HotplugCheck::NETWORK, false, true);
    cycle();
    EXPECT_STREQ(lv_label_get_text(page->status->obj), "No cable");
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

TEST_F(NetworkPagesTest, TunnelSwitchStopsOnlyARunningClientAndApplyRestartsIt) {
    FrpConfig cfg;
    cfg.server_addr = "203.0.113.5";
    cfg.web_port = "80";
    cfg.pic_port = "7002";
    cfg.ctrl_port = "x12";
    set_frpc(false);
    // Written as the file could hold it: a port below the box's range and one that is no number.
    std::string ini = "[common]\nserver_addr = 203.0.113.5\nserver_port = 7000\ntoken = t\n";
    for (const char* p : {"80", "7002", "x12"})
        ini += std::string("[") + p + "]\ntype = tcp\nlocal_ip = 127.0.0.1\nlocal_port = 80\nremote_port = " + p +
               "\n# padding so that the file reads as whole\n";
    root.write(WEB_FRPC_INI, ini);

    auto* page = new kel_utility_frp_set(gScreen());
    EXPECT_FALSE(page->on_off->is_checked());
    EXPECT_EQ(systemctl_log().find("stop frpc"), std::string::npos) << "off and not running: nothing to stop";
    EXPECT_TRUE(page->server->is_disabled());
    EXPECT_NE(page->apply->disabled_overlay, nullptr);
    for (auto* p : page->ports)
        EXPECT_TRUE(p->is_disabled());
    EXPECT_STREQ(page->server->get_text(), "203.0.113.5");
    EXPECT_EQ(page->ports[0]->get_value(), 1000) << "web port 80 shows the lowest the box takes";
    EXPECT_EQ(page->ports[2]->get_value(), 7002);
    EXPECT_EQ(page->ports[1]->get_value(), 1000);

    // On while it already runs: no restart.
    set_frpc(true);
    net.set_frp_switch(1, true);
    cycle();
    EXPECT_TRUE(page->on_off->is_checked());
    EXPECT_FALSE(page->server->is_disabled());
    EXPECT_EQ(systemctl_log().find("restart frpc"), std::string::npos);

    page->apply->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_NE(systemctl_log().find("restart frpc"), std::string::npos) << "Apply always restarts";
    const FrpConfig written = _GetFrpConfig();
    EXPECT_EQ(written.web_port, "1000");
    EXPECT_EQ(written.pic_port, "7002");
    EXPECT_EQ(written.ctrl_port, "1000");
    render("utility_tunnel.png");

    // Off while running: stopped once.
    set_frpc(true);
    tap_obj(page->on_off->btn);
    EXPECT_EQ(net.get_frp_switch(), 0);
    cycle();
    EXPECT_NE(systemctl_log().find("stop frpc"), std::string::npos);
    EXPECT_TRUE(page->server->is_disabled());
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

TEST_F(NetworkPagesTest, TunnelPageReloadsTheFileWhenTheWebRewritesIt) {
    set_frpc(false);
    auto* page = new kel_utility_frp_set(gScreen());
    EXPECT_STREQ(page->server->get_text(), "0.0.0.0") << "no file: the defaults";
    FrpConfig cfg;
    cfg.server_addr = "198.51.100.7";
    cfg.web_port = "8080";
    cfg.pic_port = "8082";
    cfg.ctrl_port = "8081";
    ASSERT_TRUE(frp_config_write(cfg));
    net.set_frp_update(1, true);
    cycle();
    EXPECT_STREQ(page->server->get_text(), "198.51.100.7");
    EXPECT_EQ(page->ports[0]->get_value(), 8080);
    EXPECT_EQ(page->ports[1]->get_value(), 8081);
    EXPECT_EQ(page->ports[2]->get_value(), 8082);
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

} // namespace
} // namespace osc::test
