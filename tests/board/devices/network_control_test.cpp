// The network settings model: address texts, the wired DHCP task, applying an address mode,
// factory default, and the hot-plug monitor reaching the model through its port.
#include "board/api/HotplugCheck.h"
#include "board/sim/hotplug/SimHotplug.h"
#include "board/api/kel_indev_net.h"
#include "base/long_task.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "board/api/utility_network_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

struct NetworkControl : testing::Test {
    osc::test::TempRoot root;
    long_task worker;  // no thread: the test runs its tasks
    utility_network_control& net = utility_network_control::instance();

    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/etc/systemd/network/.keep", "");
        net.init();
        net.use_worker(&worker);
        HotplugCheck::instance().reset_for_test();
    }
    void TearDown() override {
        net.use_worker(nullptr);
        kel_indev_net::port() = NetModelPort{};
        HotplugCheck::port() = HotplugPort{};
    }
};

TEST(IpText, ConvertsBothWays) {
    struct Case {
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"255.255.255.255", -1}, {"1.2.3", 0}, {"", 0}, {"10.0.0.1", 0x0100000A}, {"192.168.1.10", 0x0A01A8C0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str_to_ip_num(c.text), c.number) << c.text;
    char buf[16];
    for (auto [n, text] : {std::pair<std::int32_t, const char*>{0x0100000A, "10.0.0.1"},
                           {-1, "255.255.255.255"},
                           {0, "0.0.0.0"}}) {
        EXPECT_TRUE(ip_num_to_str(n, buf, sizeof buf));
        EXPECT_STREQ(buf, text);
    }
    char small[9] = "xxxxxxxx";
    EXPECT_FALSE(ip_num_to_str(0x0A01A8C0, small, sizeof small));
    EXPECT_STREQ(small, "0.0.0.0");
    char tiny[4] = "abc";
    EXPECT_FALSE(ip_num_to_str(-1, tiny, sizeof tiny)) << "never written past the buffer";
    EXPECT_STREQ(tiny, "abc");
}

TEST_F(NetworkControl, WiredLinkQueuesOneDhcpTaskWhileOneIsQueued) {
    HotplugCheck::instance().set(HotplugCheck::NETWORK, true, false);
    net.set_network_status(2, false);
    net.set_network_status(0, false);
    EXPECT_FALSE(worker.contains("eth0_dhcp_task"));
    net.set_mode(0, 1, false);
    net.set_network_status(1, true);
    net.set_network_status(1, true);
    EXPECT_EQ(net.get_network_status(), 1);
    EXPECT_TRUE(worker.run_once());
    EXPECT_FALSE(worker.run_once()) << "the second registration was dropped";
    EXPECT_EQ(root.read("/sim-state/udhcpc.log"), "udhcpc --now -i eth0\n");

    // With the address mode static the task only reads the settings back: no lease request.
    net.set_mode(0, 0, false);
    net.set_network_status(1, false);
    EXPECT_TRUE(worker.run_once());
    EXPECT_EQ(root.read("/sim-state/udhcpc.log"), "udhcpc --now -i eth0\n");
}

TEST_F(NetworkControl, StaticModeWritesTheFileRestartsNetworkdAndReadsBack) {
    net.set_eth_ip_str("192.168.7.20", 16, false);
    net.set_eth_mask_str("255.255.255.0", 16, false);
    net.set_eth_gateway_str("192.168.7.1", 16, false);
    net.set_eth_dns_str("9.9.9.9", 16, false);
    EXPECT_TRUE(net.set_eth_mode(0, true));
    EXPECT_EQ(root.read("/etc/systemd/network/10-eth0.network"),
              "[Match]\n        Name=eth0\n\n[Network]\n        Address=192.168.7.20/24\n"
              "        Gateway=192.168.7.1\n        DNS=9.9.9.9\n");
    EXPECT_NE(root.read("/sim-state/systemctl.log").find("restart systemd-networkd.service"), std::string::npos);
    EXPECT_EQ(net.get_eth_mode(), 0);
    char b[16];
    ASSERT_TRUE(net.get_ip_str(0, b, sizeof b));
    EXPECT_STREQ(b, "192.168.7.20");

    // An independent reader of the same file.
    std::string cmd = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                      "c.optionxform=str; c.read(sys.argv[1]); n=c['Network']; "
                      "print(c['Match']['Name'], n['Address'], n['Gateway'], n['DNS'])\" " +
                      root.host("/etc/systemd/network/10-eth0.network");
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
    ::pclose(p);
    char a[16], m[16], g[16], d[16];
    net.get_eth_ip_str(a, sizeof a);
    net.get_eth_mask_str(m, sizeof m);
    net.get_eth_gateway_str(g, sizeof g);
    net.get_eth_dns_str(d, sizeof d);
    EXPECT_STREQ(m, "255.255.255.0");
    EXPECT_EQ(std::string(line), std::string("eth0 ") + a + "/24 " + g + " " + d + "\n");
}

TEST_F(NetworkControl, FactoryDefaultResetsOnlyTheChangeSignalsAndTheTunnelSwitch) {
    net.set_network_status(2, false);
    net.set_mode(1, 0, false);
    net.set_mode(0, 0, false);
    net.set_ip(1, 0x0100000A, false);
    net.set_eth_dns(0x08080808, false);
    net.set_mac(0, "00:11:22:33:44:55", 20, false);
    net.set_wifi_status(1, false);
    net.set_wifi_update(1, false);
    net.set_wifi_swicth(1, false);
    net.set_wifi_set_status(1, false);
    net.set_frp_switch(1, false);
    net.set_frp_update(1, false);
    load_default_all(false);
    EXPECT_EQ(net.get_network_status(), 2);
    EXPECT_EQ(net.get_wlan_mode(), 0);
    EXPECT_EQ(net.get_eth_mode(), 0);
    EXPECT_EQ(net.get_wlan_ip(), 0x0100000A);
    EXPECT_EQ(net.get_eth_dns(), 0x08080808);
    EXPECT_STREQ(net.get_eth_mac(), "00:11:22:33:44:55");
    EXPECT_EQ(net.get_wifi_status(), 1);
    EXPECT_EQ(net.get_wifi_swicth(), 1);
    EXPECT_EQ(net.get_wifi_set_status(), 1);
    EXPECT_EQ(net.get_wifi_update(), 0);
    EXPECT_EQ(net.get_frp_switch(), 0);
    EXPECT_EQ(net.get_frp_update(), 0);
    net.set_wifi_swicth(0, false);
    net.set_wifi_set_status(0, false);
    net.set_wifi_status(0, false);
}

TEST_F(NetworkControl, CablePluggedAtTheHotPlugReachesTheModel) {
    net.set_network_status(0, false);
    osc::sim::set_lan_cable(true);
    EXPECT_TRUE(HotplugCheck::instance().check_network());
    EXPECT_EQ(net.get_network_status(), 1);
    EXPECT_TRUE(worker.contains("eth0_dhcp_task"));
    net.set_wifi_status(1, false);
    osc::sim::set_lan_cable(false);
    EXPECT_TRUE(HotplugCheck::instance().check_network());
    EXPECT_EQ(net.get_network_status(), 2) << "Wi-Fi still connected";
    net.set_wifi_status(0, false);
}

} // namespace
