// Event-node input devices. Records are read without blocking; each read hands over the
// state up to one synchronisation record, so a tap shorter than the read period is kept.
#include "toolkit/lv_linux_indev.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/input.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_device_transport.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_timer.h"
#include "platform/sys_path.h"

namespace {
constexpr const char* kInputDir = "/dev/input";

struct EvdevDev {
    lv_indev_drv_t drv;
    lv_indev_t* indev = nullptr;
    std::string path;
    int fd = -1;
    lv_evdev_type_t kind = LV_EVDEV_TYPE_ABS;
    lv_point_t point{0, 0};
    lv_indev_state_t state = LV_INDEV_STATE_RELEASED;
    uint32_t key = 0;
    std::vector<uint8_t> pending; // bytes of a record not read whole yet
    bool from_discovery = false;
    bool gone = false; // deleted; the record is dropped at the next look
};

// Devices live in this list until their input device is deleted and the list is next tidied.
std::vector<std::unique_ptr<EvdevDev>>& devices() {
    static std::vector<std::unique_ptr<EvdevDev>> d;
    return d;
}

void tidy() {
    auto& d = devices();
    d.erase(std::remove_if(d.begin(), d.end(), [](const std::unique_ptr<EvdevDev>& e) { return e->gone; }), d.end());
}

lv_coord_t clamp_to(lv_coord_t v, lv_coord_t max) {
    return v < 0 ? 0 : (v > max ? max : v);
}

uint32_t map_key(uint16_t code) {
    switch (code) {
    case KEY_UP: return 17;     // LV_KEY_UP
    case KEY_DOWN: return 18;   // LV_KEY_DOWN
    case KEY_RIGHT: return 19;  // LV_KEY_RIGHT
    case KEY_LEFT: return 20;   // LV_KEY_LEFT
    case KEY_ESC: return 27;    // LV_KEY_ESC
    case KEY_BACKSPACE: return 8;
    case KEY_ENTER: return 10;  // LV_KEY_ENTER
    case KEY_TAB: return 9;     // LV_KEY_NEXT
    default: return code;
    }
}

// Applies one record; true at a synchronisation record.
bool apply(EvdevDev* d, const input_event& ev) {
    lv_disp_t* disp = d->drv.disp ? d->drv.disp : lv_disp_get_default();
    lv_coord_t maxx = disp ? (lv_coord_t)(lv_disp_get_hor_res(disp) - 1) : LV_COORD_MAX;
    lv_coord_t maxy = disp ? (lv_coord_t)(lv_disp_get_ver_res(disp) - 1) : LV_COORD_MAX;
    switch (ev.type) {
    case EV_SYN:
        return ev.code == SYN_REPORT;
    case EV_ABS:
        if (ev.code == ABS_X || ev.code == ABS_MT_POSITION_X)
            d->point.x = clamp_to((lv_coord_t)ev.value, maxx);
        else if (ev.code == ABS_Y || ev.code == ABS_MT_POSITION_Y)
            d->point.y = clamp_to((lv_coord_t)ev.value, maxy);
        else if (ev.code == ABS_MT_TRACKING_ID && ev.value == -1)
            d->state = LV_INDEV_STATE_RELEASED;
        break;
    case EV_REL:
        if (ev.code == REL_X)
            d->point.x = clamp_to((lv_coord_t)(d->point.x + ev.value), maxx);
        else if (ev.code == REL_Y)
            d->point.y = clamp_to((lv_coord_t)(d->point.y + ev.value), maxy);
        break;
    case EV_KEY:
        if (ev.code == BTN_TOUCH || ev.code == BTN_LEFT || ev.code == BTN_MOUSE) {
            d->state = ev.value ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        } else if (d->drv.type == LV_INDEV_TYPE_KEYPAD) {
            d->key = map_key(ev.code);
            d->state = ev.value ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        }
        break;
    default:
        break;
    }
    return false;
}

void read_cb(lv_indev_drv_t* drv, lv_indev_data_t* data) {
    auto* d = (EvdevDev*)drv->user_data;
    data->continue_reading = false;
    if (d->fd >= 0) {
        uint8_t buf[64 * sizeof(input_event)];
        ssize_t n = osc::input_device_transport().read(d->fd, buf, sizeof buf);
        if (n > 0)
            d->pending.insert(d->pending.end(), buf, buf + n);
    }
    size_t used = 0;
    while (d->pending.size() - used >= sizeof(input_event)) {
        input_event ev;
        std::memcpy(&ev, d->pending.data() + used, sizeof ev);
        used += sizeof ev;
        if (apply(d, ev)) {
            // One synchronised state per read; what follows waits for the next read.
            data->continue_reading = d->pending.size() - used >= sizeof(input_event);
            break;
        }
    }
    d->pending.erase(d->pending.begin(), d->pending.begin() + (long)used);
    data->point = d->point;
    data->state = d->state;
    data->key = d->key;
}

void delete_cb(lv_event_t* e) {
    auto* d = (EvdevDev*)lv_event_get_user_data(e);
    if (d->fd >= 0)
        osc::input_device_transport().close(d->fd);
    d->fd = -1;
    d->indev = nullptr;
    d->gone = true;
}

unsigned node_caps(const char* path, int* fd_out) {
    int fd = osc::input_device_transport().open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    unsigned caps = osc::input_device_transport().capabilities(fd);
    if (fd_out)
        *fd_out = fd;
    else
        osc::input_device_transport().close(fd);
    return caps;
}

lv_evdev_type_t kind_of(unsigned caps) {
    if (caps & osc::kInputTouch)
        return LV_EVDEV_TYPE_ABS;
    if (caps & osc::kInputPointer)
        return LV_EVDEV_TYPE_REL;
    return LV_EVDEV_TYPE_KEY;
}

lv_indev_t* create_on(lv_indev_type_t type, const char* path, int fd, lv_evdev_type_t kind) {
    tidy();
    auto d = std::make_unique<EvdevDev>();
    d->path = path;
    d->fd = fd;
    d->kind = kind;
    lv_indev_drv_init(&d->drv);
    d->drv.type = type;
    d->drv.read_cb = read_cb;
    d->drv.user_data = d.get();
    d->indev = lv_indev_drv_register(&d->drv);
    if (!d->indev) {
        osc::input_device_transport().close(fd);
        return nullptr;
    }
    lv_indev_add_event_cb(d->indev, delete_cb, LV_EVENT_DELETE, d.get());
    lv_indev_t* indev = d->indev;
    devices().push_back(std::move(d));
    return indev;
}

lv_indev_t* open_device(lv_indev_type_t type, const char* path) {
    if (!path)
        return nullptr;
    int fd = -1;
    unsigned caps = node_caps(path, &fd);
    if (fd < 0) {
        LV_LOG_WARN("cannot open input device %s", path);
        return nullptr;
    }
    return create_on(type, path, fd, kind_of(caps));
}

// Event nodes of the folder, in name order.
std::vector<std::string> list_nodes() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(osc::sys_path(kInputDir), ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind("event", 0) == 0)
            out.push_back(std::string(kInputDir) + "/" + name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> g_found; // the last scan, for lv_libinput_find_dev
bool g_scanned = false;
std::string g_found_path;

lv_timer_t* g_discovery = nullptr;
lv_evdev_discovery_cb_t g_discovery_cb = nullptr;
void* g_discovery_user = nullptr;

bool node_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(osc::sys_path(path), ec);
}

// lv_deinit frees every timer: a watch timer that is no longer listed is gone.
bool timer_alive(lv_timer_t* t) {
    for (lv_timer_t* i = lv_timer_get_next(nullptr); i; i = lv_timer_get_next(i))
        if (i == t)
            return true;
    return false;
}

void discovery_timer(lv_timer_t*) {
    lv_evdev_discovery_scan();
}
} // namespace

char* lv_libinput_find_dev(lv_libinput_capability capabilities, bool force_rescan) {
    if (force_rescan || !g_scanned) {
        g_found = list_nodes();
        g_scanned = true;
    }
    for (const std::string& p : g_found) {
        unsigned caps = node_caps(p.c_str(), nullptr);
        bool match = ((capabilities & LV_LIBINPUT_CAPABILITY_TOUCH) && (caps & osc::kInputTouch)) ||
                     ((capabilities & LV_LIBINPUT_CAPABILITY_POINTER) && (caps & osc::kInputPointer)) ||
                     ((capabilities & LV_LIBINPUT_CAPABILITY_KEYBOARD) && (caps & osc::kInputKeys));
        if (match) {
            g_found_path = p;
            return g_found_path.data();
        }
    }
    return nullptr;
}

lv_indev_t* lv_libinput_create(lv_indev_type_t indev_type, const char* dev_path) {
    return open_device(indev_type, dev_path);
}

lv_indev_t* lv_evdev_create(lv_indev_type_t indev_type, const char* dev_path) {
    return open_device(indev_type, dev_path);
}

bool lv_evdev_discovery_start(lv_evdev_discovery_cb_t cb, void* user_data) {
    g_discovery_cb = cb;
    g_discovery_user = user_data;
    if (g_discovery && !timer_alive(g_discovery))
        g_discovery = nullptr;
    if (!g_discovery)
        g_discovery = lv_timer_create(discovery_timer, LV_EVDEV_DISCOVERY_PERIOD, nullptr);
    if (!g_discovery)
        return false;
    lv_timer_ready(g_discovery);
    return true;
}

bool lv_evdev_discovery_stop(void) {
    if (!g_discovery || !timer_alive(g_discovery)) {
        g_discovery = nullptr;
        return false;
    }
    lv_timer_del(g_discovery);
    g_discovery = nullptr;
    return true;
}

void lv_evdev_discovery_scan(void) {
    tidy();
    // Devices whose node went away go with it.
    std::vector<lv_indev_t*> lost;
    for (auto& d : devices())
        if (d->indev && !node_exists(d->path))
            lost.push_back(d->indev);
    for (lv_indev_t* i : lost)
        lv_indev_delete(i);
    tidy();
    for (const std::string& p : list_nodes()) {
        bool known = std::any_of(devices().begin(), devices().end(),
                                 [&](const std::unique_ptr<EvdevDev>& d) { return d->path == p; });
        if (known)
            continue;
        int fd = -1;
        unsigned caps = node_caps(p.c_str(), &fd);
        if (fd < 0)
            continue;
        if (caps == 0) {
            // Not a device of a kind the toolkit drives (or not named yet): looked at again later.
            osc::input_device_transport().close(fd);
            continue;
        }
        lv_evdev_type_t kind = kind_of(caps);
        lv_indev_t* indev = create_on(kind == LV_EVDEV_TYPE_KEY ? LV_INDEV_TYPE_KEYPAD : LV_INDEV_TYPE_POINTER,
                                      p.c_str(), fd, kind);
        if (!indev)
            continue;
        devices().back()->from_discovery = true;
        if (g_discovery_cb)
            g_discovery_cb(indev, kind, g_discovery_user);
    }
}
