#include "board/api/HotplugCheck.h"
#include "board/devices/hotplug_monitor.h"
#include "platform/command_policy.h"

#include "board/devices/HidDevCheck.h"
#include "board/api/KeyPanel.h"
#include "data/language/PromptManager.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "board/api/UdiskCheck.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#ifndef OSC_BOARD_SIM
#include <linux/netlink.h>
#endif

namespace {

constexpr const char* kCellNames[HotplugCheck::CELL_COUNT] = {
    "network_status", "udisk_status", "usbtmc_status", "hdmi_status",
    "mouse_status",   "keyboard_status", "logic_port_status"};

enum PromptId {
    MSG_NORMAL_UDISK_INSERT = 2,
    MSG_NORMAL_UDISK_REMOVE = 3,
    MSG_NORMAL_MOUSE_INSERT = 4,
    MSG_NORMAL_MOUSE_REMOVE = 5,
    MSG_NORMAL_KEYBOARD_INSERT = 6,
    MSG_NORMAL_KEYBOARD_REMOVE = 7,
    MSG_WARNING_LA_INSERT = 60,
    MSG_WARNING_LA_REMOVE = 61,
};

void prompt(int id) {
    if (HotplugCheck::port().prompt)
        HotplugCheck::port().prompt(id);
    else
        show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5);
}

void pause_ms(unsigned ms) {
    auto& p = HotplugCheck::port();
    if (p.sleep_ms)
        p.sleep_ms(ms);
    else
        osc::sleep_ms(ms);
}

// The remote key lock ends when the LAN cable or the USB host link changes.
void clear_locked_keys() {
    if (HotplugCheck::port().clear_blocked_keys)
        HotplugCheck::port().clear_blocked_keys();
    else if (KeyPanel* k = get_key_panel())
        k->clear_blocked_keys();
}

} // namespace

HotplugPort& HotplugCheck::port() {
    static HotplugPort p;
    return p;
}

HotplugCheck::HotplugCheck() {
    for (int i = 0; i < CELL_COUNT; ++i)
        cells_[i] = newDataCellIO<bool>(CELL_STORE_VOLATILE, kCellNames[i], &values_[i], false, false, true,
                                        clamp_to_limits<bool>);
}

void HotplugCheck::reset_for_test() {
    hid_counter_ = 0;
    last_mouse_ = 0;
    for (int i = 0; i < CELL_COUNT; ++i)
        cells_[i]->set(false, false);
    UdiskCheck::instance().set_stored_count(0);
}

bool HotplugCheck::set_network_status(bool v, bool notify) {
    auto& p = port();
    int state = v ? 1 : ((p.wifi_connected && p.wifi_connected()) ? 2 : 0);
    if (p.set_net_state)
        p.set_net_state(state);
    // Connection state 1 renews the cable's lease in the background.
    if (state == 1 && p.queue_eth0_dhcp)
        p.queue_eth0_dhcp();
    return set(NETWORK, v, notify);
}

bool HotplugCheck::check_network() {
    std::ifstream in(osc::sys_path("/sys/class/net/eth0/carrier"));
    if (!in)
        return false;
    char c = 0;
    bool plugged = !(in.get(c) && c == '0');
    if (plugged == get(NETWORK))
        return false;
    if (!plugged) {
        set_network_status(false, true);
        clear_locked_keys();
    } else {
        set_network_status(true, true);
    }
    return true;
}

bool HotplugCheck::check_usb_device() {
    std::ifstream in(osc::sys_path("/sys/devices/platform/fe8a0000.usb2-phy/extcon/extcon0/state"));
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);
    if (line.size() > 127)
        line.resize(127);
    bool connected = line.find("USB=1") != std::string::npos;
    if (connected != get(USBTMC)) {
        set(USBTMC, connected, true);
        clear_locked_keys();
    }
    return true;
}

bool HotplugCheck::check_udisk() {
    auto& u = UdiskCheck::instance();
    bool inserted = u.insert_check();
    int hosts = u.get_host_count();
    int stored = u.get_stored_count();
    if (inserted == get(UDISK) && hosts == stored)
        return false;
    u.scan(inserted);
    int tries = (hosts > stored && hosts >= int(u.get_udisk_count())) ? 10 : 3;
    bool r = false;
    for (int i = 0; i < tries; ++i) {
        r = u.scan(inserted);
        pause_ms(200);
    }
    if (!r)
        return false;
    set(UDISK, inserted, true);
    u.set_stored_count(hosts);
    prompt(hosts > stored ? MSG_NORMAL_UDISK_INSERT : MSG_NORMAL_UDISK_REMOVE);
    return true;
}

void HotplugCheck::list_udisks_at_start() {
    auto& u = UdiskCheck::instance();
    if (u.insert_check())
        u.scan(true);
}

bool HotplugCheck::check_hid(std::uint8_t& pending, int& state) {
    auto& h = HidDevCheck::instance();
    h.scan();
    HidDevRecord rec[2];
    h.get_devices(rec, 2);
    if (++hid_counter_ <= 19)
        return false;
    pending = 0;
    state = -1;
    hid_counter_ = 0;
    bool mouse = rec[0].present != 0;
    bool cur = get(MOUSE);
    if (mouse != cur || bool(last_mouse_) != cur) {
        set(MOUSE, mouse, true);
        last_mouse_ = mouse;
        prompt(mouse ? MSG_NORMAL_MOUSE_INSERT : MSG_NORMAL_MOUSE_REMOVE);
    }
    bool kb = rec[1].present != 0;
    if (kb != get(KEYBOARD)) {
        set(KEYBOARD, kb, true);
        prompt(kb ? MSG_NORMAL_KEYBOARD_INSERT : MSG_NORMAL_KEYBOARD_REMOVE);
    }
    return true;
}

bool HotplugCheck::check_logic_port(bool announce) {
    int v = -1;
    std::ifstream in(osc::sys_path("/sys/class/gpio/gpio4/value"));
    if (in)
        in >> v;
    bool connected = v < 1;
    if (connected == get(LOGIC_PORT))
        return false;
    if (announce)
        prompt(connected ? MSG_WARNING_LA_INSERT : MSG_WARNING_LA_REMOVE);
    set(LOGIC_PORT, connected, true);
    return true;
}

void HotplugCheck::loop_step(std::uint8_t& pending, int& state, const char* msg, long len) {
    check_udisk();
    check_usb_device();
    check_network();
    if (pending && state >= 0)
        check_hid(pending, state);
    if (msg && len > 0) {
        pending = 1;
        std::string head(msg, strnlen(msg, std::size_t(len)));
        if (head.find("add@/devices") != std::string::npos)
            state = 1;
        else if (head.find("remove@/devices") != std::string::npos)
            state = 0;
        std::printf("recv: %s\r\n", head.c_str());
    }
}

int open_uevent_socket() {
#ifdef OSC_BOARD_SIM
    // The simulated kernel sends its uevents to a datagram socket under the root.
    int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        std::perror("socket\r\n");
        return -1;
    }
    std::string path = osc::sys_path("/sim-state/uevent.sock");
    osc::remove_checked(path);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) {
        ::close(s);
        return -1;
    }
    std::strcpy(a.sun_path, path.c_str());
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("bind\r\n");
        ::close(s);
        return -1;
    }
    return s;
#else
    int s = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (s < 0) {
        std::perror("socket\r\n");
        return -1;
    }
    int sz = 1024;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &sz, sizeof sz);
    sockaddr_nl a{};
    a.nl_family = AF_NETLINK;
    a.nl_pid = ::getpid();
    a.nl_groups = 1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("bind\r\n");
        ::close(s);
        return -1;
    }
    return s;
#endif
}

void* hotplug_check_thread(void* start_index) {
    register_thread_name("hotplug_check_thread");
    wait_thread_turn(start_index, "hotplug_check_thread");
    auto& hc = HotplugCheck::instance();
    int s = open_uevent_socket();
    if (s < 0)
        return nullptr;
    std::uint8_t pending = 1;
    int state = 0;
    for (;;) {
        pollfd p{s, POLLIN, 0};
        int r = ::poll(&p, 1, 100);
        char buf[1025] = {};
        long n = 0;
        if (r > 0 && (p.revents & POLLIN))
            n = ::recv(s, buf, 1024, 0);
        hc.loop_step(pending, state, n > 0 ? buf : nullptr, n);
        // The logic probe's detect line (GPIO 4) has no uevent: it is read on every pass, so
        // plugging or pulling the probe is announced and the analyzer sees it.
        hc.check_logic_port();
    }
    return nullptr;
}

MousePresence hotplug_mouse_presence() {
    return {
        .attached = [] { return HotplugCheck::instance().get_mouse_status(); },
        .device_path = [] {
            HidDevRecord rec[2] = {};
            if (!HidDevCheck::instance().get_devices(rec, 2) || !rec[0].present)
                return std::string();
            return std::string(rec[0].event_path, strnlen(rec[0].event_path, sizeof rec[0].event_path));
        },
        .set_attached_cell = [](bool on) { HotplugCheck::instance().set_mouse_status(on, false); },
    };
}
