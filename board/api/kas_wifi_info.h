#pragma once
// One visible Wi-Fi network, as one line of the supplicant's scan results gives it.
#include <string>

struct kas_wifi_info_t {
    std::string bssid;   // access-point address
    int frequency = 0;   // MHz
    int level = 0;       // signal bucket 0..4
    std::string flags;   // key-management and cipher tags
    bool secured = false;  // the flags name "WPA"
    std::string ssid;    // network name, or "<Hidden SSID>"
    bool hidden = false;
};
