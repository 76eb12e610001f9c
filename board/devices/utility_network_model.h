#pragma once
// The network settings and states of eth0 and wlan0, the Wi-Fi flags and the tunnel client's
// flags: 19 cells, created in the order below, which fixes the EEPROM addresses of "wlan_mode",
// "eth_mode" and "wifi_swicth". Addresses are IPv4 numbers in network byte order (the first
// octet of the dotted text in the lowest byte); 0 means none.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

class utility_network_model {
public:
    static constexpr unsigned kMacSize = 20;

    utility_network_model();
    utility_network_model(const utility_network_model&) = delete;
    utility_network_model& operator=(const utility_network_model&) = delete;

    // One interface's cells.
    struct Iface {
        DataCellIO<unsigned char>* mode;  // 1 DHCP, 0 static
        DataCellIO<int>* ip;
        DataCellIO<int>* mask;
        DataCellIO<int>* gateway;
        DataCellIO<int>* dns;
        DataCellIO<char>* mac;
    };

    DataCellIO<unsigned char>* network_status;  // 0 none, 1 wired link, 2 Wi-Fi only
    Iface eth;
    Iface wlan;
    DataCellIO<unsigned char>* wifi_status;      // 1 Wi-Fi connected
    DataCellIO<unsigned char>* wifi_update;      // change signal of the Wi-Fi list and state
    DataCellIO<unsigned char>* wifi_swicth;      // Wi-Fi switch
    DataCellIO<unsigned char>* wifi_set_status;  // a Wi-Fi row is open for editing
    DataCellIO<unsigned char>* frp_switch;       // reverse-tunnel client switch
    DataCellIO<unsigned char>* frp_update;       // change signal of the tunnel configuration

    // iface 0 wired, any other value Wi-Fi.
    Iface& of(int iface) { return iface == 0 ? eth : wlan; }

    // Copy of a MAC cell's text (always terminated).
    void get_mac(int iface, char (&out)[kMacSize]);

private:
    struct Values {
        std::uint8_t network_status = 0;
        std::uint8_t eth_mode = 1;
        std::int32_t eth_ip = 0, eth_mask = 0, eth_gateway = 0, eth_dns = 0;
        char eth_mac[kMacSize] = {};
        std::uint8_t wlan_mode = 1;
        std::int32_t wlan_ip = 0, wlan_mask = 0, wlan_gateway = 0, wlan_dns = 0;
        char wlan_mac[kMacSize] = {};
        std::uint8_t wifi_status = 0, wifi_update = 0, wifi_swicth = 0, wifi_set_status = 0;
        std::uint8_t frp_switch = 0, frp_update = 0;
    };
    Values v_;
};
