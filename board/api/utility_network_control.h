#pragma once
// The network settings of the instrument: the one place where the state of eth0 and wlan0,
// the Wi-Fi switch and flags and the tunnel client's flags live. Besides plain cell access it
// queues the wired DHCP renew when the cable comes up, applies an address mode to the system
// when it is set, and starts or stops the Wi-Fi link with the Wi-Fi switch.
//
// Interface selector of the iface forms: 0 wired (eth0), any other value Wi-Fi (wlan0).
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

struct HotplugPort;
struct NetModelPort;

class kel_obj;
class long_task;
class utility_network_model;

// Dotted IPv4 text to the stored number: "255.255.255.255" is -1, a text that is not a dotted
// address 0.
std::int32_t str_to_ip_num(const char* text);
// The stored number as dotted text; false (and "0.0.0.0" when it fits) for a buffer too small.
bool ip_num_to_str(std::int32_t number, char* buffer, int size);

#define OSC_NET_CELL_OPS(name, type)                                                                      \
    type get_##name();                                                                                    \
    bool set_##name(type value, bool notify);                                                             \
    int bind_##name(kel_obj* obj);                                                                        \
    int unbind_##name(kel_obj* obj);

#define OSC_NET_ADDR_TEXT_OPS(name)                                                                       \
    bool set_##name##_str(const char* text, int size, bool notify);                                       \
    bool get_##name##_str(char* buffer, int size);

class utility_network_control : public Singleton_template<utility_network_control> {
public:
    // Creates the model (once) and fills the network configuration's and the hot-plug
    // monitor's ports with it. The core start-up calls it after UtilityOutput and before the
    // basic settings.
    void init();
    // The network configuration's and the hot-plug monitor's ports, filled whole.
    static NetModelPort net_model_port();
    static HotplugPort hotplug_port();

    OSC_NET_CELL_OPS(network_status, std::uint8_t)
    OSC_NET_CELL_OPS(wlan_mode, std::uint8_t)
    OSC_NET_CELL_OPS(wlan_ip, std::int32_t)
    OSC_NET_CELL_OPS(wlan_mask, std::int32_t)
    OSC_NET_CELL_OPS(wlan_gateway, std::int32_t)
    OSC_NET_CELL_OPS(wlan_dns, std::int32_t)
    OSC_NET_CELL_OPS(eth_mode, std::uint8_t)
    OSC_NET_CELL_OPS(eth_ip, std::int32_t)
    OSC_NET_CELL_OPS(eth_mask, std::int32_t)
    OSC_NET_CELL_OPS(eth_gateway, std::int32_t)
    OSC_NET_CELL_OPS(eth_dns, std::int32_t)
    OSC_NET_CELL_OPS(wifi_status, std::uint8_t)
    OSC_NET_CELL_OPS(wifi_update, std::uint8_t)
    OSC_NET_CELL_OPS(wifi_swicth, std::uint8_t)
    OSC_NET_CELL_OPS(wifi_set_status, std::uint8_t)
    OSC_NET_CELL_OPS(frp_switch, std::uint8_t)
    OSC_NET_CELL_OPS(frp_update, std::uint8_t)

    OSC_NET_ADDR_TEXT_OPS(wlan_ip)
    OSC_NET_ADDR_TEXT_OPS(wlan_mask)
    OSC_NET_ADDR_TEXT_OPS(wlan_gateway)
    OSC_NET_ADDR_TEXT_OPS(wlan_dns)
    OSC_NET_ADDR_TEXT_OPS(eth_ip)
    OSC_NET_ADDR_TEXT_OPS(eth_mask)
    OSC_NET_ADDR_TEXT_OPS(eth_gateway)
    OSC_NET_ADDR_TEXT_OPS(eth_dns)

    // MAC texts: a process-wide 20-byte copy per interface, rewritten by the next call.
    const char* get_wlan_mac();
    const char* get_eth_mac();
    bool set_wlan_mac(const char* text, int size, bool notify);
    bool set_eth_mac(const char* text, int size, bool notify);
    int bind_wlan_mac(kel_obj* obj);
    int unbind_wlan_mac(kel_obj* obj);
    int bind_eth_mac(kel_obj* obj);
    int unbind_eth_mac(kel_obj* obj);

    // Interface-selected forms, used by the network configuration. set_mode stores only.
    bool set_mode(int iface, std::uint8_t value, bool notify);
    bool set_ip(int iface, std::int32_t value, bool notify);
    bool set_mask(int iface, std::int32_t value, bool notify);
    bool set_gateway(int iface, std::int32_t value, bool notify);
    bool set_dns(int iface, std::int32_t value, bool notify);
    bool set_mac(int iface, const char* text, int size, bool notify);
    bool set_ip_str(int iface, const char* text, int size, bool notify);
    bool set_mask_str(int iface, const char* text, int size, bool notify);
    bool set_gateway_str(int iface, const char* text, int size, bool notify);
    bool set_dns_str(int iface, const char* text, int size, bool notify);
    bool get_ip_str(int iface, char* buffer, int size);
    bool get_mask_str(int iface, char* buffer, int size);
    bool get_gateway_str(int iface, char* buffer, int size);
    bool get_dns_str(int iface, char* buffer, int size);

    // Queues "eth0_dhcp_task" on the long-task worker (dropped while one is queued): the
    // wired DHCP renew when the address mode is DHCP and the cable is plugged, then the
    // read-back of the wired settings.
    void eth_dhcp_task_register();
    // The worker of the DHCP renew: the process's long-task worker unless one is given.
    void use_worker(long_task* worker) { worker_ = worker; }

private:
    friend class Singleton_template<utility_network_control>;
    utility_network_control() = default;
    utility_network_model& model();

    utility_network_model* model_ = nullptr;  // lives for the process
    long_task* worker_ = nullptr;
};

#undef OSC_NET_CELL_OPS
#undef OSC_NET_ADDR_TEXT_OPS
