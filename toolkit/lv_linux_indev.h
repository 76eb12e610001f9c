#pragma once
// Input devices on the board's event nodes (/dev/input/event*): touch panels and mice as
// pointers, key devices as keypads; found by capability or discovered as they appear.
#include <cstddef>

#include "toolkit/lv_indev.h"
#include "toolkit/lv_linux_drm.h"

typedef enum {
    LV_LIBINPUT_CAPABILITY_NONE = 0,
    LV_LIBINPUT_CAPABILITY_KEYBOARD = 1 << 0,
    LV_LIBINPUT_CAPABILITY_POINTER = 1 << 1,
    LV_LIBINPUT_CAPABILITY_TOUCH = 1 << 2,
} lv_libinput_capability;

// The first node with one of the capabilities (its instrument path, kept until the next
// scan), or NULL. The node list is read again when force_rescan is set or never read yet.
char* lv_libinput_find_dev(lv_libinput_capability capabilities, bool force_rescan);
// A device on the node; NULL when it cannot be opened. It acts on the default display.
lv_indev_t* lv_libinput_create(lv_indev_type_t indev_type, const char* dev_path);

typedef enum {
    LV_EVDEV_TYPE_REL, // relative pointer (a mouse)
    LV_EVDEV_TYPE_ABS, // absolute pointer (a touch panel)
    LV_EVDEV_TYPE_KEY, // keys
} lv_evdev_type_t;

typedef void (*lv_evdev_discovery_cb_t)(lv_indev_t* indev, lv_evdev_type_t type, void* user_data);

lv_indev_t* lv_evdev_create(lv_indev_type_t indev_type, const char* dev_path);
// Watches the node folder: each new node of a known kind gets a device and the callback; a
// device whose node went away is deleted (LV_EVENT_DELETE reaches its callbacks).
bool lv_evdev_discovery_start(lv_evdev_discovery_cb_t cb, void* user_data);
bool lv_evdev_discovery_stop(void);
// One look at the node folder now (the watch does it every LV_EVDEV_DISCOVERY_PERIOD ms).
void lv_evdev_discovery_scan(void);
#define LV_EVDEV_DISCOVERY_PERIOD 200
