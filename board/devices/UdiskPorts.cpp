#include "board/devices/UdiskPorts.h"

#include "platform/sys_path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#ifndef OSC_BOARD_SIM
#include <libudev.h>
#endif

namespace {

#ifdef OSC_BOARD_SIM
// Each stick's file is named after its device and holds its port path.
std::vector<std::pair<std::string, std::string>> enumerate() {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    const fs::path dir = osc::sys_path(kSimUsbPortDir);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::string port;
        std::getline(in, port);
        if (!port.empty())
            out.emplace_back("/dev/" + f.filename().string(), port);
    }
    return out;
}
#else
std::vector<std::pair<std::string, std::string>> enumerate() {
    std::vector<std::pair<std::string, std::string>> out;
    udev* u = udev_new();
    if (!u) {
        std::fprintf(stderr, "can't creater udev obj\n");
        return out;
    }
    udev_enumerate* en = udev_enumerate_new(u);
    udev_enumerate_add_match_subsystem(en, "block");
    udev_enumerate_add_match_property(en, "ID_BUS", "usb");
    udev_enumerate_scan_devices(en);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en)) {
        udev_device* dev = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
        if (!dev)
            continue;
        const char* node = udev_device_get_devnode(dev);
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
        const char* port = usb ? udev_device_get_sysattr_value(usb, "devpath") : nullptr;
        if (node && port)
            out.emplace_back(node, port);
        udev_device_unref(dev);
    }
    udev_enumerate_unref(en);
    udev_unref(u);
    return out;
}
#endif

} // namespace

std::vector<std::string> udisk_port_list(const std::vector<std::pair<std::string, std::string>>& devices) {
    std::vector<std::string> ports;
    std::string last;
    for (const auto& d : devices) {
        if (d.first.compare(0, 7, "/dev/sd") != 0 || d.second == last)
            continue;
        last = d.second;
        ports.push_back(d.second);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

std::vector<std::string> udisk_ports() { return udisk_port_list(enumerate()); }
