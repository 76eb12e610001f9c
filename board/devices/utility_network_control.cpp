#include "board/api/utility_network_control.h"

#include "board/api/HotplugCheck.h"
#include "runtime_utils/LoadingBar.h"
#include "board/api/kel_indev_net.h"
#include "board/api/kel_indev_wifi.h"
#include "base/long_task.h"
#include "data/sys_param/text_cell.h"
#include "board/devices/utility_network_model.h"

#include <arpa/inet.h>
#include <cstring>
#include <mutex>

std::int32_t str_to_ip_num(const char* text) {
    if (!text)
        return 0;
    if (std::strcmp(text, "255.255.255.255") == 0)
        return -1;
    in_addr a{};
    if (::inet_pton(AF_INET, text, &a) != 1)
        return 0;
    std::int32_t n;
    std::memcpy(&n, &a, sizeof n);
    return n;
}

bool ip_num_to_str(std::int32_t number, char* buffer, int size) {
    if (!buffer || size <= 0)
        return false;
    const char* all = "255.255.255.255";
    if (number == -1) {
        if (size <= static_cast<int>(std::strlen(all)))
            return false;
        std::strcpy(buffer, all);
        return true;
    }
    in_addr a{};
    std::memcpy(&a, &number, sizeof a);
    if (::inet_ntop(AF_INET, &a, buffer, static_cast<socklen_t>(size)))
        return true;
    if (size >= 8)
        std::strcpy(buffer, "0.0.0.0");
    return false;
}

namespace {

std::string text_of(DataCellIO<int>* cell) {
    char b[16];
    ip_num_to_str(cell->get(), b, sizeof b);
    return b;
}

DataCellIO<int>* field(utility_network_model& m, bool is_wlan, NetField f) {
    auto& i = m.of(is_wlan ? 1 : 0);
    switch (f) {
    case NetField::address: return i.ip;
    case NetField::netmask: return i.mask;
    case NetField::gateway: return i.gateway;
    default: return i.dns;
    }
}

bool set_mac_cell(DataCellIO<char>* cell, const char* text, int size, bool notify) {
    // The size travels as 8 bits.
    return set_text_cell(cell, text, static_cast<std::uint8_t>(size), notify);
}

} // namespace

utility_network_model& utility_network_control::model() {
    static std::once_flag once;
    std::call_once(once, [this] { model_ = new utility_network_model(); });
    return *model_;
}

NetModelPort utility_network_control::net_model_port() {
    return {
        .get_mode = [](bool w) { return static_cast<int>(instance().model().of(w).mode->get()); },
        .set_mode_silent = [](bool w, int mode) { instance().set_mode(w, static_cast<std::uint8_t>(mode), false); },
        .wifi_connected = [] { return instance().get_wifi_status() == 1; },
        .get_text = [](bool w, NetField f) { return text_of(field(instance().model(), w, f)); },
        .set_text = [](bool w, NetField f, const std::string& t) { field(instance().model(), w, f)->set(str_to_ip_num(t.c_str()), true); },
        .set_mac = [](bool w, const std::string& mac) {
            instance().set_mac(w, mac.c_str(), static_cast<int>(utility_network_model::kMacSize), true);
        },
        .cable_plugged = [] { return HotplugCheck::instance().get_network_status(); },
        .loading_start = [] { LoadingBar::instance().start(0, 1); },
        .loading_finish = [] { LoadingBar::instance().finish(); },
    };
}

HotplugPort utility_network_control::hotplug_port() {
    return {
        .wifi_connected = [] { return instance().get_wifi_status() == 1; },
        .set_net_state = [](int state) { instance().set_network_status(static_cast<std::uint8_t>(state), true); },
        .clear_blocked_keys = nullptr,
        .queue_eth0_dhcp = [] { instance().eth_dhcp_task_register(); },
        .sleep_ms = nullptr,
        .prompt = nullptr,
    };
}

void utility_network_control::init() {
    model();
    kel_indev_net::port() = net_model_port();
    HotplugCheck::port() = hotplug_port();
}

#define OSC_NET_PLAIN(name, type, cell)                                                                   \
    type utility_network_control::get_##name() { return model().cell->get(); }                           \
    int utility_network_control::bind_##name(kel_obj* obj) { return model().cell->bind(obj); }           \
    int utility_network_control::unbind_##name(kel_obj* obj) { return model().cell->unbind(obj); }
#define OSC_NET_SET(name, type, cell)                                                                     \
    bool utility_network_control::set_##name(type value, bool notify) { return model().cell->set(value, notify); }
#define OSC_NET_TEXT(name, iface, part)                                                                   \
    bool utility_network_control::set_##name##_str(const char* text, int, bool notify) {                 \
        return model().of(iface).part->set(str_to_ip_num(text), notify);                                 \
    }                                                                                                     \
    bool utility_network_control::get_##name##_str(char* buffer, int size) {                              \
        return ip_num_to_str(model().of(iface).part->get(), buffer, size);                                \
    }

OSC_NET_PLAIN(network_status, std::uint8_t, network_status)
OSC_NET_PLAIN(wlan_mode, std::uint8_t, wlan.mode)
OSC_NET_PLAIN(wlan_ip, std::int32_t, wlan.ip)
OSC_NET_PLAIN(wlan_mask, std::int32_t, wlan.mask)
OSC_NET_PLAIN(wlan_gateway, std::int32_t, wlan.gateway)
OSC_NET_PLAIN(wlan_dns, std::int32_t, wlan.dns)
OSC_NET_PLAIN(eth_mode, std::uint8_t, eth.mode)
OSC_NET_PLAIN(eth_ip, std::int32_t, eth.ip)
OSC_NET_PLAIN(eth_mask, std::int32_t, eth.mask)
OSC_NET_PLAIN(eth_gateway, std::int32_t, eth.gateway)
OSC_NET_PLAIN(eth_dns, std::int32_t, eth.dns)
OSC_NET_PLAIN(wifi_status, std::uint8_t, wifi_status)
OSC_NET_PLAIN(wifi_update, std::uint8_t, wifi_update)
OSC_NET_PLAIN(wifi_swicth, std::uint8_t, wifi_swicth)
OSC_NET_PLAIN(wifi_set_status, std::uint8_t, wifi_set_status)
OSC_NET_PLAIN(frp_switch, std::uint8_t, frp_switch)
OSC_NET_PLAIN(frp_update, std::uint8_t, frp_update)

OSC_NET_SET(wlan_ip, std::int32_t, wlan.ip)
OSC_NET_SET(wlan_mask, std::int32_t, wlan.mask)
OSC_NET_SET(wlan_gateway, std::int32_t, wlan.gateway)
OSC_NET_SET(wlan_dns, std::int32_t, wlan.dns)
OSC_NET_SET(eth_ip, std::int32_t, eth.ip)
OSC_NET_SET(eth_mask, std::int32_t, eth.mask)
OSC_NET_SET(eth_gateway, std::int32_t, eth.gateway)
OSC_NET_SET(eth_dns, std::int32_t, eth.dns)
OSC_NET_SET(wifi_status, std::uint8_t, wifi_status)
OSC_NET_SET(wifi_update, std::uint8_t, wifi_update)
OSC_NET_SET(wifi_set_status, std::uint8_t, wifi_set_status)
OSC_NET_SET(frp_switch, std::uint8_t, frp_switch)
OSC_NET_SET(frp_update, std::uint8_t, frp_update)

OSC_NET_TEXT(wlan_ip, 1, ip)
OSC_NET_TEXT(wlan_mask, 1, mask)
OSC_NET_TEXT(wlan_gateway, 1, gateway)
OSC_NET_TEXT(wlan_dns, 1, dns)
OSC_NET_TEXT(eth_ip, 0, ip)
OSC_NET_TEXT(eth_mask, 0, mask)
OSC_NET_TEXT(eth_gateway, 0, gateway)
OSC_NET_TEXT(eth_dns, 0, dns)

#undef OSC_NET_PLAIN
#undef OSC_NET_SET
#undef OSC_NET_TEXT

bool utility_network_control::set_network_status(std::uint8_t value, bool notify) {
    if (value == 1)
        eth_dhcp_task_register();
    return model().network_status->set(value, notify);
}

bool utility_network_control::set_wlan_mode(std::uint8_t mode, bool notify) {
    bool r = model().wlan.mode->set(mode, notify);
    kel_indev_net::instance().apply(true, mode == 1);
    return r;
}

bool utility_network_control::set_eth_mode(std::uint8_t mode, bool notify) {
    bool r = model().eth.mode->set(mode, notify);
    kel_indev_net::instance().apply(false, mode == 1);
    return r;
}

bool utility_network_control::set_wifi_swicth(std::uint8_t on, bool notify) {
    if (kel_indev_wifi* w = kel_indev_wifi::instance()) {
        if (on) {
            w->select_network();
            w->start_list_task();
        } else {
            w->disconnect_network();
            w->stop_list_task();
        }
    }
    return model().wifi_swicth->set(on, notify);
}

const char* utility_network_control::get_wlan_mac() {
    static char buf[utility_network_model::kMacSize];
    model().get_mac(1, buf);
    return buf;
}

const char* utility_network_control::get_eth_mac() {
    static char buf[utility_network_model::kMacSize];
    model().get_mac(0, buf);
    return buf;
}

bool utility_network_control::set_wlan_mac(const char* text, int size, bool notify) {
    return set_mac_cell(model().wlan.mac, text, size, notify);
}
bool utility_network_control::set_eth_mac(const char* text, int size, bool notify) {
    return set_mac_cell(model().eth.mac, text, size, notify);
}
int utility_network_control::bind_wlan_mac(kel_obj* obj) { return model().wlan.mac->bind(obj); }
int utility_network_control::unbind_wlan_mac(kel_obj* obj) { return model().wlan.mac->unbind(obj); }
int utility_network_control::bind_eth_mac(kel_obj* obj) { return model().eth.mac->bind(obj); }
int utility_network_control::unbind_eth_mac(kel_obj* obj) { return model().eth.mac->unbind(obj); }

bool utility_network_control::set_mode(int iface, std::uint8_t v, bool notify) {
    return model().of(iface).mode->set(v, notify);
}
bool utility_network_control::set_ip(int iface, std::int32_t v, bool notify) { return model().of(iface).ip->set(v, notify); }
bool utility_network_control::set_mask(int iface, std::int32_t v, bool notify) {
    return model().of(iface).mask->set(v, notify);
}
bool utility_network_control::set_gateway(int iface, std::int32_t v, bool notify) {
    return model().of(iface).gateway->set(v, notify);
}
bool utility_network_control::set_dns(int iface, std::int32_t v, bool notify) {
    return model().of(iface).dns->set(v, notify);
}
bool utility_network_control::set_mac(int iface, const char* text, int size, bool notify) {
    return set_mac_cell(model().of(iface).mac, text, size, notify);
}
bool utility_network_control::set_ip_str(int iface, const char* text, int, bool notify) {
    return set_ip(iface, str_to_ip_num(text), notify);
}
bool utility_network_control::set_mask_str(int iface, const char* text, int, bool notify) {
    return set_mask(iface, str_to_ip_num(text), notify);
}
bool utility_network_control::set_gateway_str(int iface, const char* text, int, bool notify) {
    return set_gateway(iface, str_to_ip_num(text), notify);
}
bool utility_network_control::set_dns_str(int iface, const char* text, int, bool notify) {
    return set_dns(iface, str_to_ip_num(text), notify);
}
bool utility_network_control::get_ip_str(int iface, char* buffer, int size) {
    return ip_num_to_str(model().of(iface).ip->get(), buffer, size);
}
bool utility_network_control::get_mask_str(int iface, char* buffer, int size) {
    return ip_num_to_str(model().of(iface).mask->get(), buffer, size);
}
bool utility_network_control::get_gateway_str(int iface, char* buffer, int size) {
    return ip_num_to_str(model().of(iface).gateway->get(), buffer, size);
}
bool utility_network_control::get_dns_str(int iface, char* buffer, int size) {
    return ip_num_to_str(model().of(iface).dns->get(), buffer, size);
}

void utility_network_control::eth_dhcp_task_register() {
    long_task_item item;
    item.run = [](std::atomic<bool>*) { kel_indev_net::instance().refresh(false, false); };
    (worker_ ? *worker_ : long_task::get_instance()).add_task("eth0_dhcp_task", std::move(item));
}
