#pragma once
// The simulated board's attachments: each call rewrites the state files the instrument reads
// (carrier, USB device port, input-device list, usb-storage hosts, mount table) under the
// runtime root and sends the kernel's uevent for it to the monitor's socket.
#include <string>

namespace osc::sim {

void set_lan_cable(bool plugged);
void set_usb_host_link(bool attached);
// A mouse or keyboard in the input-device list ("/dev/input/event<n>").
void attach_hid(bool keyboard, int event_number);
void detach_hid(bool keyboard);
// A stick: usb-storage host `host`, device "/dev/<dev>" mounted on the folder `mount_dir`
// (an instrument path, created), with an optional volume label, plugged into the USB port path
// `port` ("1.<host + 1>" when empty).
void attach_stick(int host, const std::string& dev, const std::string& mount_dir, const std::string& label,
                  const std::string& port = "");
void detach_stick(int host, const std::string& dev);
// Sends one uevent text to the monitor; false when it is not listening.
bool send_uevent(const std::string& text);

} // namespace osc::sim
