#pragma once
// The USB port paths of the attached USB disks (udisk_ports, declared with UdiskCheck). The
// real board asks udev for the block devices on the USB bus; the simulated board reads the
// port file that each simulated stick leaves under "/sim-state/usb-ports".
#include "board/api/UdiskCheck.h"

#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kSimUsbPortDir = "/sim-state/usb-ports";

// The list rule on (device node, port) pairs in enumeration order: only nodes "/dev/sd...",
// a port equal to the one taken last skipped, the rest sorted.
std::vector<std::string> udisk_port_list(const std::vector<std::pair<std::string, std::string>>& devices);
