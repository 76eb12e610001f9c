#pragma once
// What the network configuration needs of the utility network model and its neighbours;
// the owner of the model fills it in when it is created. Unset members read as 0 / empty
// and writes are dropped.
#include "runtime_utils/hook_members.h"

#include <functional>
#include <string>

enum class NetField { address, netmask, gateway, dns };

struct NetModelPort {
    // "eth_mode" / "wlan_mode": 1 DHCP.
    std::function<int(bool is_wlan)> get_mode;
    std::function<void(bool is_wlan, int mode)> set_mode_silent;
    std::function<bool()> wifi_connected;
    // Dotted text of a model address cell.
    std::function<std::string(bool is_wlan, NetField f)> get_text;
    // Stores a dotted text with notification.
    std::function<void(bool is_wlan, NetField f, const std::string& text)> set_text;
    std::function<void(bool is_wlan, const std::string& mac)> set_mac;
    // Cable state of the hot-plug monitor.
    std::function<bool()> cable_plugged;
    std::function<void()> loading_start;
    std::function<void()> loading_finish;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = NetModelPort;
        OSC_FILLS(get_mode);
        OSC_FILLS(set_mode_silent);
        OSC_FILLS(wifi_connected);
        OSC_FILLS(get_text);
        OSC_FILLS(set_text);
        OSC_FILLS(set_mac);
        OSC_FILLS(cable_plugged);
        OSC_FILLS(loading_start);
        OSC_FILLS(loading_finish);
    }
};
