#pragma once
// The USB port paths ("1.2", the "devpath" of the USB device) of the attached USB disks, as
// the production interface test reports them. The real board asks udev for the block devices
// on the USB bus; the simulated board reads the port file that each simulated stick leaves
// under "/sim-state/usb-ports".
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kSimUsbPortDir = "/sim-state/usb-ports";

// Ascending, one entry per disk: of consecutive devices with the same port (a disk and its
// partitions) only the first counts. Empty when nothing is attached or the enumeration fails.
std::vector<std::string> udisk_ports();

// The list rule on (device node, port) pairs in enumeration order: only nodes "/dev/sd...",
// a port equal to the one taken last skipped, the rest sorted.
std::vector<std::string> udisk_port_list(const std::vector<std::pair<std::string, std::string>>& devices);
