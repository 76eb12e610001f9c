#pragma once
// The hot-plug monitor's thread: it waits on the kernel's device events and keeps the
// attachment states of HotplugCheck current.
#include "board/input/MouseReader.h"

// The netlink socket of the kernel's device events (the simulated board's stand-in); -1
// when it cannot be opened.
int open_uevent_socket();
void* hotplug_check_thread(void* start_index);

// What the mouse reader sees of the monitor: its mouse cell, the mouse's event node as the
// input-device list names it, and that cell again for the reader to set (no notification).
MousePresence hotplug_mouse_presence();
