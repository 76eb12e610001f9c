#pragma once
// The hot-plug monitor's thread: it waits on the kernel's device events and keeps the
// attachment states of HotplugCheck current.

// The netlink socket of the kernel's device events (the simulated board's stand-in); -1
// when it cannot be opened.
int open_uevent_socket();
void* hotplug_check_thread(void* start_index);
