#include "board/sim/hotplug/SimHotplug.h"
#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace osc::sim {
namespace {

// Where the instrument's disk-port enumeration of the simulated board looks (UdiskPorts.h).
constexpr const char* kSimUsbPortDir = "/sim-state/usb-ports";

void write_file(const std::string& instrument_path, const std::string& text) {
    std::string p = sys_path(instrument_path);
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::trunc) << text;
}

std::string read_file(const std::string& instrument_path) {
    std::ifstream in(sys_path(instrument_path));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Drops every line holding `key` from a line file.
void drop_lines(const std::string& instrument_path, const std::string& key) {
    std::istringstream in(read_file(instrument_path));
    std::string out, line;
    while (std::getline(in, line))
        if (line.find(key) == std::string::npos)
            out += line + "\n";
    write_file(instrument_path, out);
}

std::string hid_block(bool keyboard, int ev) {
    std::string name = keyboard ? "Sim USB Keyboard" : "Sim USB Mouse";
    return "I: Bus=0003 Vendor=0001 Product=0001 Version=0110\nN: Name=\"" + name + "\"\nS: Sysfs=/devices/sim/" +
           (keyboard ? "kbd" : "mouse") + "\nH: Handlers=" + (keyboard ? "kbd " : "mouse0 ") + "event" +
           std::to_string(ev) + "\nB: EV=" + (keyboard ? "120013" : "17") + "\n\n";
}

} // namespace

bool send_uevent(const std::string& text) {
    int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string path = sys_path("/sim-state/uevent.sock");
    if (path.size() >= sizeof a.sun_path) {
        ::close(s);
        return false;
    }
    std::strcpy(a.sun_path, path.c_str());
    bool ok = ::sendto(s, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr*>(&a), sizeof a) > 0;
    ::close(s);
    return ok;
}

void set_lan_cable(bool plugged) {
    write_file("/sys/class/net/eth0/carrier", plugged ? "1\n" : "0\n");
    send_uevent("change@/devices/platform/eth0/net/eth0");
}

void set_usb_host_link(bool attached) {
    write_file("/sys/devices/platform/fe8a0000.usb2-phy/extcon/extcon0/state", attached ? "USB=1\n" : "USB=0\n");
    send_uevent("change@/devices/platform/fe8a0000.usb2-phy/extcon/extcon0");
}

void attach_hid(bool keyboard, int event_number) {
    detach_hid(keyboard);
    write_file("/proc/bus/input/devices", read_file("/proc/bus/input/devices") + hid_block(keyboard, event_number));
    write_file("/dev/input/event" + std::to_string(event_number), "");
    send_uevent("add@/devices/sim/usb/input");
}

void detach_hid(bool keyboard) {
    // Blocks are separated by blank lines; drop the one of this kind.
    std::string all = read_file("/proc/bus/input/devices"), out;
    std::string tag = keyboard ? "Sim USB Keyboard" : "Sim USB Mouse";
    std::size_t pos = 0;
    bool removed = false;
    while (pos < all.size()) {
        std::size_t end = all.find("\n\n", pos);
        end = end == std::string::npos ? all.size() : end + 2;
        std::string block = all.substr(pos, end - pos);
        if (block.find(tag) == std::string::npos)
            out += block;
        else
            removed = true;
        pos = end;
    }
    write_file("/proc/bus/input/devices", out);
    if (removed)
        send_uevent("remove@/devices/sim/usb/input");
}

namespace {
// The kernel's mount table writes blanks, tabs, newlines and backslashes of a path in octal.
std::string mount_escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", (unsigned)(unsigned char)c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

void attach_stick(int host, const std::string& dev, const std::string& mount_dir, const std::string& label,
                  const std::string& port) {
    write_file(std::string(kSimUsbPortDir) + "/" + dev, (port.empty() ? "1." + std::to_string(host + 1) : port) + "\n");
    write_file("/proc/scsi/usb-storage/" + std::to_string(host), "Host scsi" + std::to_string(host) + "\n");
    write_file("/dev/" + dev, "");
    fs::create_directories(sys_path(mount_dir));
    write_file("/sim-state/blkid/" + dev, label.empty() ? "" : "LABEL=\"" + label + "\"");
    write_file("/etc/mtab", read_file("/etc/mtab") + "/dev/" + dev + " " + mount_dir + " vfat rw 0 0\n");
    // The kernel's own table, as the upgrade program reads it.
    write_file("/proc/mounts",
               read_file("/proc/mounts") + "/dev/" + dev + " " + mount_escaped(mount_dir) + " vfat rw 0 0\n");
    send_uevent("add@/devices/sim/usb/host" + std::to_string(host) + "/block/" + dev);
}

void detach_stick(int host, const std::string& dev) {
    drop_lines("/etc/mtab", "/dev/" + dev + " ");
    drop_lines("/proc/mounts", "/dev/" + dev + " ");
    osc::remove_checked(sys_path("/proc/scsi/usb-storage/" + std::to_string(host)));
    osc::remove_checked(sys_path("/dev/" + dev));
    osc::remove_checked(sys_path(std::string(kSimUsbPortDir) + "/" + dev));
    send_uevent("remove@/devices/sim/usb/host" + std::to_string(host) + "/block/" + dev);
}

} // namespace osc::sim
