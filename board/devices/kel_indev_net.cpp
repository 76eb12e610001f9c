#include "platform/atomic_file.h"
#include "board/api/kel_indev_net.h"

#include "base/console_log.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <net/if.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* ifname(bool is_wlan) { return is_wlan ? "wlan0" : "eth0"; }

std::string header(bool is_wlan) {
    return std::string("[Match]\n") + "        Name=" + ifname(is_wlan) + "\n\n" + "[Network]\n";
}

std::string get_or_empty(bool is_wlan, NetField f) {
    auto& p = kel_indev_net::port();
    return p.get_text ? p.get_text(is_wlan, f) : std::string();
}

bool is_blank_line(const std::string& s) {
    for (char c : s)
        if (!std::strchr(" \t\n\v\f\r", c))
            return false;
    return true;
}

std::string value_after(const std::string& line, std::size_t key_end) {
    std::size_t e = line.find_first_of(" \t\n\v\f\r", key_end);
    return line.substr(key_end, e == std::string::npos ? std::string::npos : e - key_end);
}

// A strict decimal number, no sign, no trailing text; -1 otherwise.
long parse_decimal(const std::string& s, long max) {
    if (s.empty() || s.size() > 10)
        return -1;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v <= max ? v : -1;
}

#ifdef OSC_BOARD_SIM
// The simulated board keeps the live interface state in a file per interface under the
// root ("addr=", "netmask=", "mac=" lines), never the host's interfaces.
std::string sim_iface_value(bool is_wlan, const char* key) {
    std::ifstream in(osc::sys_path(std::string("/sim-state/net/") + ifname(is_wlan)));
    std::string line, k = std::string(key) + "=";
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0)
            return line.substr(k.size());
    std::printf("ioctl error++++++++++++++++++++++++++++++++++++\n");
    return {};
}
#else
std::string iface_query(bool is_wlan, unsigned long req) {
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return {};
    struct ifreq ifr {};
    std::snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", ifname(is_wlan));
    std::string out;
    if (::ioctl(s, req, &ifr) < 0) {
        std::printf("ioctl error++++++++++++++++++++++++++++++++++++\n%s\n", std::strerror(errno));
    } else if (req == SIOCGIFHWADDR) {
        char buf[18];
        auto* b = reinterpret_cast<unsigned char*>(ifr.ifr_hwaddr.sa_data);
        std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
        out = buf;
    } else {
        char buf[INET_ADDRSTRLEN];
        auto* in = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf))
            out = buf;
    }
    ::close(s);
    return out;
}
#endif

} // namespace

NetModelPort& kel_indev_net::port() {
    static NetModelPort p;
    return p;
}

void kel_indev_net::create() { instance(); }

kel_indev_net& kel_indev_net::instance() {
    static kel_indev_net* inst = [] {
        auto* n = new kel_indev_net();
        n->load_params(false);
        return n;
    }();
    return *inst;
}

const char* kel_indev_net::config_path(bool is_wlan) {
    return is_wlan ? "/etc/systemd/network/10-wlan0.network" : "/etc/systemd/network/10-eth0.network";
}

std::string kel_indev_net::dhcp_config_text(bool is_wlan) { return header(is_wlan) + "        DHCP=yes\n\n"; }

std::string kel_indev_net::static_config_text(bool is_wlan) {
    std::string mask = get_or_empty(is_wlan, NetField::netmask);
    int prefix = mask_to_prefix(mask);
    return header(is_wlan) + "        Address=" + get_or_empty(is_wlan, NetField::address) + "/" +
           std::to_string(prefix < 0 ? 0 : prefix) + "\n" + "        Gateway=" +
           get_or_empty(is_wlan, NetField::gateway) + "\n" + "        DNS=" + get_or_empty(is_wlan, NetField::dns) +
           "\n";
}

bool write_config_to_file(const std::string& text, bool is_wlan) {
    // Replaced whole: a power cut mid-write leaves the old file.
    if (write_file_atomic(osc::sys_path(kel_indev_net::config_path(is_wlan)), text.data(), text.size()) != 0) {
        ERROR_PRINT("Failed to open config file: %s\n", kel_indev_net::config_path(is_wlan));
        return false;
    }
    return true;
}

void update_network_param_from_file(bool is_wlan, NetworkParam& param) {
    std::ifstream in(osc::sys_path(kel_indev_net::config_path(is_wlan)));
    if (!in)
        return;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || is_blank_line(line))
            continue;
        if (line.find("DHCP=yes") != std::string::npos) {
            param.dhcp = true;
            return;
        }
        std::size_t k;
        if ((k = line.find("Address=")) != std::string::npos) {
            std::string v = value_after(line, k + 8);
            std::size_t slash = v.find('/');
            if (slash != std::string::npos) {
                // A hand-edited prefix that is not 0..32 leaves both fields as they were.
                long prefix = parse_decimal(v.substr(slash + 1), 32);
                if (prefix >= 0) {
                    param.address = v.substr(0, slash);
                    param.netmask = kel_indev_net::octets_to_text(kel_indev_net::prefix_to_octets(int(prefix)));
                }
            }
        }
        if ((k = line.find("Gateway=")) != std::string::npos)
            param.gateway = value_after(line, k + 8);
        if ((k = line.find("DNS=")) != std::string::npos)
            param.dns = value_after(line, k + 4);
    }
    param.dhcp = false;
}

void kel_indev_net::apply(bool is_wlan, bool dhcp) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    write_config_to_file(dhcp ? dhcp_config_text(is_wlan) : static_config_text(is_wlan), is_wlan);
    system_printf("systemctl restart systemd-networkd.service");
    renew_dhcp(is_wlan, true);
    load_params(is_wlan);
}

void kel_indev_net::refresh(bool is_wlan, bool show_progress) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    renew_dhcp(is_wlan, show_progress);
    load_params(is_wlan);
}

void kel_indev_net::renew_dhcp(bool is_wlan, bool show_progress) {
    auto& p = port();
    int mode = p.get_mode ? p.get_mode(is_wlan) : 0;
    if (is_wlan) {
        if (mode == 1 && p.wifi_connected && p.wifi_connected() && show_progress) {
            if (p.loading_start)
                p.loading_start();
            if (p.loading_finish)
                p.loading_finish();
        }
        return;
    }
    if (mode != 1 || !p.cable_plugged || !p.cable_plugged())
        return;
    if (show_progress && p.loading_start)
        p.loading_start();
    system_printf("udhcpc --now -i eth0");
    if (show_progress && p.loading_finish)
        p.loading_finish();
}

void kel_indev_net::load_params(bool is_wlan) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    NetworkParam np;
    update_network_param_from_file(is_wlan, np);
    if (np.dhcp) {
        np.dns = get_dns();
        np.address = get_ip_addr(is_wlan);
        np.netmask = get_netmask(is_wlan);
        np.gateway = get_gateway(is_wlan);
    }
    auto& p = port();
    if (p.set_text) {
        p.set_text(is_wlan, NetField::dns, np.dns);
        p.set_text(is_wlan, NetField::address, np.address);
        p.set_text(is_wlan, NetField::netmask, np.netmask);
        p.set_text(is_wlan, NetField::gateway, np.gateway);
    }
    if (p.set_mac)
        p.set_mac(is_wlan, get_mac_addr(is_wlan));
    if (p.set_mode_silent)
        p.set_mode_silent(is_wlan, np.dhcp ? 1 : 0);
}

#ifdef OSC_BOARD_SIM
std::string kel_indev_net::get_ip_addr(bool is_wlan) { return sim_iface_value(is_wlan, "addr"); }
std::string kel_indev_net::get_netmask(bool is_wlan) { return sim_iface_value(is_wlan, "netmask"); }
std::string kel_indev_net::get_mac_addr(bool is_wlan) { return sim_iface_value(is_wlan, "mac"); }
#else
std::string kel_indev_net::get_ip_addr(bool is_wlan) { return iface_query(is_wlan, SIOCGIFADDR); }
std::string kel_indev_net::get_netmask(bool is_wlan) { return iface_query(is_wlan, SIOCGIFNETMASK); }
std::string kel_indev_net::get_mac_addr(bool is_wlan) { return iface_query(is_wlan, SIOCGIFHWADDR); }
#endif

std::string kel_indev_net::get_gateway(bool is_wlan) {
    std::ifstream in(osc::sys_path("/proc/net/route"));
    if (!in)
        return {};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string iface, dest, gw, flags;
        if (!(ls >> iface >> dest >> gw >> flags))
            continue;
        unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (iface == ifname(is_wlan) && dest == "00000000" && (fl & 0x2))
            return gateway_hex_to_text(gw);
    }
    return {};
}

std::string kel_indev_net::get_dns() {
    std::ifstream in(osc::sys_path("/etc/resolv.conf"));
    if (!in) {
        std::fprintf(stderr, "Failed to open /etc/resolv.conf\n");
        return {};
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string w1, w2;
        if ((ls >> w1 >> w2) && w1 == "nameserver")
            return w2;
    }
    return {};
}

bool kel_indev_net::is_valid_ipv4(const std::string& text) {
    if (text.empty())
        return false;
    int a[4];
    char sep[3];
    int n = 0;
    // Dots only: "1,2,3,4" would pass the scan and be stored as address 0.
    if (std::sscanf(text.c_str(), " %d %c %d %c %d %c %d%n", &a[0], &sep[0], &a[1], &sep[1], &a[2], &sep[2],
                    &a[3], &n) != 7)
        return false;
    for (char s : sep)
        if (s != '.')
            return false;
    for (std::size_t i = std::size_t(n); i < text.size(); ++i)
        if (!std::strchr(" \t\n\v\f\r", text[i]))
            return false;
    for (int v : a)
        if (v < 0 || v > 255)
            return false;
    return true;
}

std::vector<int> kel_indev_net::prefix_to_octets(int n) {
    std::uint32_t mask = (n <= 0) ? 0u : (n >= 32 ? 0xffffffffu : ~((1u << (32 - n)) - 1u));
    return {int(mask >> 24), int((mask >> 16) & 0xff), int((mask >> 8) & 0xff), int(mask & 0xff)};
}

std::uint32_t kel_indev_net::octets_to_u32(const std::vector<int>& o) {
    if (o.size() != 4) {
        std::fprintf(stderr, "Invalid input vector size. Must be 4.\n");
        return 0;
    }
    return std::uint32_t(o[0] & 0xff) | std::uint32_t(o[1] & 0xff) << 8 | std::uint32_t(o[2] & 0xff) << 16 |
           std::uint32_t(o[3] & 0xff) << 24;
}

std::string kel_indev_net::octets_to_text(const std::vector<int>& o) {
    std::string s;
    for (std::size_t i = 0; i < o.size(); ++i)
        s += (i ? "." : "") + std::to_string(o[i]);
    return s;
}

int kel_indev_net::mask_to_prefix(const std::string& mask) {
    int bits = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = mask.find('.', start);
        long v = parse_decimal(mask.substr(start, dot == std::string::npos ? std::string::npos : dot - start), 255);
        if (v < 0)
            return -1;
        bits += __builtin_popcount(unsigned(v) & 0xffu);
        if (dot == std::string::npos)
            return bits;
        start = dot + 1;
    }
}

std::string kel_indev_net::gateway_hex_to_text(const std::string& hex) {
    if (hex.size() != 8)
        return {};
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    std::uint32_t v = std::uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
    return std::to_string(v & 0xff) + "." + std::to_string((v >> 8) & 0xff) + "." + std::to_string((v >> 16) & 0xff) +
           "." + std::to_string(v >> 24);
}
