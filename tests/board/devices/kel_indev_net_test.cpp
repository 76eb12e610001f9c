#include "board/api/kel_indev_net.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct NetFixture : testing::Test {
    osc::test::TempRoot root;
    std::map<std::string, std::string> model;  // "<if>/<field>" -> text
    int eth_mode = 0;
    bool plugged = false;

    static const char* fname(NetField f) {
        switch (f) {
        case NetField::address: return "address";
        case NetField::netmask: return "netmask";
        case NetField::gateway: return "gateway";
        default: return "dns";
        }
    }
    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/etc/systemd/network/.keep", "");
        auto& p = kel_indev_net::port();
        p = NetModelPort{};
        p.get_mode = [this](bool) { return eth_mode; };
        p.set_mode_silent = [this](bool, int m) { eth_mode = m; };
        p.cable_plugged = [this] { return plugged; };
        p.get_text = [this](bool w, NetField f) { return model[std::string(w ? "w/" : "e/") + fname(f)]; };
        p.set_text = [this](bool w, NetField f, const std::string& t) {
            model[std::string(w ? "w/" : "e/") + fname(f)] = t;
        };
        p.set_mac = [this](bool, const std::string& m) { model["mac"] = m; };
        kel_indev_net::instance();  // created once per process, loading eth0 on creation
        model.clear();
    }
    void TearDown() override { kel_indev_net::port() = NetModelPort{}; }
};

TEST_F(NetFixture, ConfigurationFilesHaveTheirExactFormsAndReadBack) {
    model["e/address"] = "192.168.1.10";
    model["e/netmask"] = "255.255.255.0";
    model["e/gateway"] = "192.168.1.1";
    model["e/dns"] = "8.8.8.8";
    kel_indev_net::instance().apply(false, false);
    EXPECT_EQ(root.read("/etc/systemd/network/10-eth0.network"),
              "[Match]\n        Name=eth0\n\n[Network]\n        Address=192.168.1.10/24\n"
              "        Gateway=192.168.1.1\n        DNS=8.8.8.8\n");
    EXPECT_NE(root.read("/sim-state/systemctl.log").find("restart systemd-networkd.service"), std::string::npos);
    EXPECT_EQ(eth_mode, 0);
    model.clear();
    kel_indev_net::instance().load_params(false);
    EXPECT_EQ(model["e/address"], "192.168.1.10");
    EXPECT_EQ(model["e/netmask"], "255.255.255.0");
    EXPECT_EQ(model["e/gateway"], "192.168.1.1");
    EXPECT_EQ(model["e/dns"], "8.8.8.8");

    ASSERT_TRUE(write_config_to_file(kel_indev_net::dhcp_config_text(true), true));
    EXPECT_EQ(root.read("/etc/systemd/network/10-wlan0.network"),
              "[Match]\n        Name=wlan0\n\n[Network]\n        DHCP=yes\n\n");
}

TEST_F(NetFixture, DhcpRenewRunsOnlyWithTheCablePluggedAndReadsTheLiveState) {
    root.write("/sim-state/net/eth0", "addr=10.0.0.5\nnetmask=255.0.0.0\nmac=00:11:22:AA:BB:CC\n");
    root.write("/proc/net/route", "Iface\tDestination\tGateway \tFlags\n"
                                  "eth0\t0000000A\t00000000\t0001\n"
                                  "eth0\t00000000\t0101A8C0\t0003\n");
    root.write("/etc/resolv.conf", "# x\nnameserver 1.1.1.1\n");
    eth_mode = 1;
    kel_indev_net::instance().apply(false, true);
    EXPECT_FALSE(root.exists("/sim-state/udhcpc.log"));
    EXPECT_EQ(eth_mode, 1);
    EXPECT_EQ(model["e/address"], "10.0.0.5");
    EXPECT_EQ(model["e/gateway"], "192.168.1.1");
    EXPECT_EQ(model["e/dns"], "1.1.1.1");
    EXPECT_EQ(model["mac"], "00:11:22:AA:BB:CC");
    plugged = true;
    kel_indev_net::instance().refresh(false, false);
    EXPECT_EQ(root.read("/sim-state/udhcpc.log"), "udhcpc --now -i eth0\n");
}

TEST_F(NetFixture, HandEditedFilesReadWithoutCrashAndBadFieldsStayUnchanged) {
    struct Case {
        const char* text;
        bool dhcp;
        const char* address;
        const char* netmask;
        const char* gateway;
    } cases[] = {
        {"[Network]\nAddress=192.168.1.10/24\nDHCP=yes\n", true, "192.168.1.10", "255.255.255.0", ""},
        {"Address=10.1.1.1/abc\nGateway=10.1.1.254\n", false, "", "", "10.1.1.254"},
        {"Address=10.1.1.1/33\n", false, "", "", ""},
        {"Address=10.1.1.1/99999999999999999999\n", false, "", "", ""},
        {"Address=10.1.1.1\n  \n#Gateway=1.2.3.4\n", false, "", "", ""},
        {"Address=10.1.1.1/0\n", false, "10.1.1.1", "0.0.0.0", ""},
    };
    for (const auto& c : cases) {
        root.write("/etc/systemd/network/10-eth0.network", c.text);
        NetworkParam p;
        update_network_param_from_file(false, p);
        EXPECT_EQ(p.dhcp, c.dhcp) << c.text;
        EXPECT_EQ(p.address, c.address) << c.text;
        EXPECT_EQ(p.netmask, c.netmask) << c.text;
        EXPECT_EQ(p.gateway, c.gateway) << c.text;
    }
}

TEST(NetText, AddressHelpers) {
    struct V {
        const char* t;
        bool ok;
    } v[] = {{"192.168.1.256", false}, {"1.2.3", false}, {"1.2.3.4.5", false}, {"1.2.3.4 ", true},
             {"1,2,3,4", false},       {"", false},      {"-1.2.3.4", false}, {" 10.0.0.1", true}};
    for (auto& c : v)
        EXPECT_EQ(kel_indev_net::is_valid_ipv4(c.t), c.ok) << c.t;
    EXPECT_EQ(kel_indev_net::octets_to_text(kel_indev_net::prefix_to_octets(0)), "0.0.0.0");
    EXPECT_EQ(kel_indev_net::octets_to_text(kel_indev_net::prefix_to_octets(32)), "255.255.255.255");
    EXPECT_EQ(kel_indev_net::octets_to_u32(kel_indev_net::prefix_to_octets(24)), 0x00ffffffu);
    EXPECT_EQ(kel_indev_net::octets_to_u32({1, 2}), 0u);
    EXPECT_EQ(kel_indev_net::mask_to_prefix("255.255.255.0"), 24);
    EXPECT_EQ(kel_indev_net::mask_to_prefix("255.x.0.0"), -1);
    EXPECT_EQ(kel_indev_net::gateway_hex_to_text("0101A8C0"), "192.168.1.1");
    EXPECT_EQ(kel_indev_net::gateway_hex_to_text("0101A8C"), "");
    EXPECT_EQ(kel_indev_net::gateway_hex_to_text("0101A8CZ"), "");
}

} // namespace
