#pragma once
// One parsed interface configuration file.
#include <string>

struct NetworkParam {
    bool dhcp = false;
    std::string address;
    std::string netmask;
    std::string gateway;
    std::string dns;
};
