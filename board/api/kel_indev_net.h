#pragma once
// Wired and wireless interface configuration through systemd-networkd files, and the
// address-text helpers of the network pages. Interface selector: false eth0, true wlan0.
#include "board/api/NetModelPort.h"
#include "board/api/NetworkParam.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class kel_indev_net {
public:
    static void create();
    static kel_indev_net& instance();
    static NetModelPort& port();

    void apply(bool is_wlan, bool dhcp);
    void refresh(bool is_wlan, bool show_progress);
    void renew_dhcp(bool is_wlan, bool show_progress);
    void load_params(bool is_wlan);

    static std::string dhcp_config_text(bool is_wlan);
    static std::string static_config_text(bool is_wlan);

    static std::string get_ip_addr(bool is_wlan);
    static std::string get_netmask(bool is_wlan);
    static std::string get_mac_addr(bool is_wlan);
    static std::string get_gateway(bool is_wlan);
    static std::string get_dns();

    static bool is_valid_ipv4(const std::string& text);
    static std::vector<int> prefix_to_octets(int prefix);
    static std::uint32_t octets_to_u32(const std::vector<int>& octets);
    static std::string octets_to_text(const std::vector<int>& octets);
    // -1 for a mask with a field that is not a number 0..255.
    static int mask_to_prefix(const std::string& mask);
    // "" for a field that is not 8 hexadecimal digits.
    static std::string gateway_hex_to_text(const std::string& hex);

    static const char* config_path(bool is_wlan);

private:
    kel_indev_net() = default;
    // Keeps two reconfigurations from interleaving file write, restart and reload.
    std::recursive_mutex mtx_;
};

// False when the file could not be written (the old file then stays whole).
bool write_config_to_file(const std::string& text, bool is_wlan);
void update_network_param_from_file(bool is_wlan, NetworkParam& param);
