#include "board/devices/utility_network_model.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <climits>
#include <cstring>

namespace {

DataCellIO<unsigned char>* flag(int storage, const char* name, std::uint8_t* v, int def, int max,
                                bool resettable = false) {
    return newDataCellIO<unsigned char>(storage, name, v, def, 0, max, clamp_to_limits<unsigned char>, false,
                                        resettable);
}

DataCellIO<int>* address(const char* name, std::int32_t* v) {
    return newDataCellIO<int>(CELL_STORE_VOLATILE, name, v, 0, INT_MIN, INT_MAX, clamp_to_limits<int>, false,
                              false);
}

DataCellIO<char>* mac(const char* name, char* buf) {
    return newDataCellArray<char>(CELL_STORE_VOLATILE, name, utility_network_model::kMacSize, buf,
                                  accept_any<char>, nullptr, false, false);
}

} // namespace

// Member initialisers would follow the declaration order; the cells are made in the order
// that fixes the EEPROM layout instead.
utility_network_model::utility_network_model() {
    network_status = flag(CELL_STORE_VOLATILE, "network_status", &v_.network_status, 0, 2);
    wlan.mode = flag(CELL_STORE_EEPROM, "wlan_mode", &v_.wlan_mode, 1, 1);
    wlan.ip = address("wlan_ip", &v_.wlan_ip);
    wlan.mask = address("wlan_mask", &v_.wlan_mask);
    wlan.gateway = address("wlan_gateway", &v_.wlan_gateway);
    wlan.dns = address("wlan_dns", &v_.wlan_dns);
    wlan.mac = mac("wlan_mac", v_.wlan_mac);
    eth.mode = flag(CELL_STORE_EEPROM, "eth_mode", &v_.eth_mode, 1, 1);
    eth.ip = address("eth_ip", &v_.eth_ip);
    eth.mask = address("eth_mask", &v_.eth_mask);
    eth.gateway = address("eth_gateway", &v_.eth_gateway);
    eth.dns = address("eth_dns", &v_.eth_dns);
    eth.mac = mac("eth_mac", v_.eth_mac);
    wifi_status = flag(CELL_STORE_VOLATILE, "wifi_status", &v_.wifi_status, 0, 1);
    wifi_update = flag(CELL_STORE_VOLATILE, "wifi_update", &v_.wifi_update, 0, 1, true);
    wifi_swicth = flag(CELL_STORE_EEPROM, "wifi_swicth", &v_.wifi_swicth, 0, 1);
    wifi_set_status = flag(CELL_STORE_VOLATILE, "wifi_set_status", &v_.wifi_set_status, 0, 1);
    frp_switch = flag(CELL_STORE_VOLATILE, "frp_switch", &v_.frp_switch, 0, 1, true);
    frp_update = flag(CELL_STORE_VOLATILE, "frp_update", &v_.frp_update, 0, 1, true);
}

void utility_network_model::get_mac(int iface, char (&out)[kMacSize]) {
    std::memset(out, 0, sizeof out);
    of(iface).mac->get_buffer(out, kMacSize);
    out[kMacSize - 1] = '\0';
}
