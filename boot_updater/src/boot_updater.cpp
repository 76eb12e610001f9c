// Start-up and UI loop of the upgrade program.
#include "boot_updater/src/boot_updater.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <time.h>

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include "platform/command_runner.h"
#include "toolkit/lv_freetype.h"
#include "boot_updater/src/ui/src/main_window.h"
#include "platform/runSystemCMD.h"
#include "boot_updater/src/logic/src/syscall_manager.h"
#include "platform/sys_path.h"
#include "plugins/app_upgrade/update_config.h"
#include "boot_updater/src/ui/src/updater_texts.h"
#include "plugins/app_upgrade/upgrade_core.h"
#include "plugins/app_upgrade/upgrade_log.h"

bool is_hdmi = false;

namespace {
constexpr const char* kUpdateFont = "/update/update_font.ttc";
}

namespace {
lv_display_t* g_display = nullptr;
std::atomic<bool> g_loop_ended{false};

const char* evdev_type_name(lv_evdev_type_t type) {
    switch (type) {
    case LV_EVDEV_TYPE_REL: return "REL";
    case LV_EVDEV_TYPE_ABS: return "ABS";
    case LV_EVDEV_TYPE_KEY: return "KEY";
    default: return "unknown";
    }
}

void start_discovery(lv_display_t* disp) {
    LV_LOG_USER("the LV_LINUX_EVDEV_POINTER_DEVICE environment variable is not set. using evdev automatic "
                "discovery.");
    lv_evdev_discovery_start(discovery_cb, disp);
}

lv_obj_t* make_cursor(lv_display_t* disp) {
    lv_obj_t* cursor = lv_image_create(lv_display_get_screen_active(disp));
    lv_image_set_src(cursor, &mouse_cursor_icon);
    return cursor;
}

// /proc/mounts writes blanks, tabs, newlines and backslashes of a path as octal escapes.
std::string decode_mount_field(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); i++) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' &&
            field[i + 3] <= '7') {
            out += (char)((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Files and folders already taken by the scan, by device and inode: a second name for one of
// them (a link to a package beside it, a folder link back to the stick's root) adds nothing.
using SeenIds = std::set<std::pair<dev_t, ino_t>>;

bool first_visit(const std::filesystem::path& p, SeenIds& seen) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second;
}

void skipped(const std::string& shown, const std::error_code& ec) {
    std::fprintf(stderr, "Skipped %s: %s\n", shown_name(shown).c_str(), ec.message().c_str());
}

// Regular .ipk files of one folder level (links followed), appended in directory order. An
// entry that cannot be looked at (a link loop, a dangling link, a name without permission) or a
// folder that cannot be read is named on standard error and skipped; the scan goes on.
void scan_level(const std::filesystem::path& host, const std::string& shown, bool findUninstalled,
                std::vector<std::string>& out, bool enter_folders, SeenIds& seen) {
    std::error_code ec;
    std::filesystem::directory_iterator it(host, ec);
    if (ec) {
        skipped(shown, ec);
        return;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            skipped(shown, ec);
            return;
        }
        const std::string name = it->path().filename().string();
        const std::string full = shown + (shown.empty() || shown.back() == '/' ? "" : "/") + name;
        const std::filesystem::file_status st = it->status(ec);
        if (ec) {
            skipped(full, ec);
            ec.clear();
            continue;
        }
        if (std::filesystem::is_regular_file(st)) {
            if (it->path().extension() != ".ipk")
                continue;
            if (findUninstalled && name.find("uninstalled") == std::string::npos)
                continue;
            if (first_visit(it->path(), seen))
                out.push_back(full);
        } else if (enter_folders && std::filesystem::is_directory(st) && first_visit(it->path(), seen)) {
            scan_level(it->path(), full, findUninstalled, out, false, seen);
        }
    }
    if (ec)
        skipped(shown, ec);
}

uint32_t tick_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}
} // namespace

void connect_screen_log() {
    // The bootloader dialogue's lines (several for every 256 bytes written) go to standard
    // output; the screen shows its progress bar instead, and the log box the other lines.
    set_upgrade_log_sink([](const std::string& line) {
        static const char* const kDialogue[] = {"start read", "ack = ", "writeLength+"};
        for (const char* prefix : kDialogue) {
            if (line.compare(0, std::strlen(prefix), prefix) == 0) {
                std::fputs(line.c_str(), stdout);
                return;
            }
        }
        printf_to_spangroup("%s", line.c_str());
    });
    runSystemCMD::set_echo([](const std::string& line) { printf_to_spangroup("%s", line.c_str()); });
    set_upgrade_progress_sink([](const std::string& part, const std::string& step, int percent) {
        const std::string amount = step == "writing" ? " " + std::to_string(percent) + " %" : std::string();
        // The screen in the instrument's language, the console in the engine's words.
        show_progress(updater_part_name(part) + ": " + updater_step_name(step) + amount,
                      step == "written" ? 100 : step == "erasing" ? 0 : percent);
        const std::string text = part + ": " + step + amount;
        // The console gets the steps and every tenth of the image.
        static int last_tenth = -1;
        int tenth = step == "writing" ? percent / 10 : -1;
        if (step != "writing" || tenth != last_tenth) {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        }
        last_tenth = tenth;
    });
}

lv_display_t* updater_display() {
    return g_display;
}

std::string getenv_default(const char* name, const char* default_value) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string(default_value);
}

void lv_linux_disp_init() {
    CSimpleIniA ini;
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    int rc = SI_FILE;
    if (FILE* f = std::fopen(osc::sys_path(kUpdateConfigPath).c_str(), "rb")) {
        rc = ini.LoadFile(f);
        std::fclose(f);
    }
    // Without the file the display and the input devices are made with the defaults, so the
    // screen built next has a display to live on.
    if (rc < 0)
        LV_LOG_ERROR("load config.ini failed rc = %d \n", rc);
    long display_id = rc < 0 ? -1 : ini.GetLongValue("display", "displayId", -1);
    is_hdmi = (rc < 0 ? 0 : ini.GetLongValue("display", "hdmi_enable", 0)) != 0;
    std::string device = getenv_default("LV_LINUX_DRM_CARD", "/dev/dri/card0");
    g_display = lv_linux_drm_create();
    lv_linux_init_input_pointer(g_display);
    lv_linux_drm_set_file(g_display, device.c_str(), display_id);
}

void lv_linux_init_input_pointer(lv_display_t* disp) {
    char* touch = lv_libinput_find_dev(LV_LIBINPUT_CAPABILITY_TOUCH, true);
    if (!touch) {
        start_discovery(disp);
        return;
    }
    if (lv_indev_t* t = lv_libinput_create(LV_INDEV_TYPE_POINTER, touch))
        lv_indev_set_display(t, disp);
    char* mouse = lv_libinput_find_dev(LV_LIBINPUT_CAPABILITY_POINTER, true);
    if (!mouse) {
        start_discovery(disp);
        return;
    }
    lv_indev_t* m = lv_libinput_create(LV_INDEV_TYPE_POINTER, mouse);
    if (!m)
        return;
    lv_indev_set_display(m, disp);
    lv_indev_set_cursor(m, make_cursor(disp));
}

void discovery_cb(lv_indev_t* indev, lv_evdev_type_t type, void* user_data) {
    LV_LOG_USER("new '%s' device discovered", evdev_type_name(type));
    auto* disp = static_cast<lv_display_t*>(user_data);
    lv_indev_set_display(indev, disp);
    if (type != LV_EVDEV_TYPE_REL)
        return;
    lv_obj_t* cursor = make_cursor(disp);
    lv_indev_set_cursor(indev, cursor);
    lv_indev_add_event_cb(indev, indev_deleted_cb, LV_EVENT_DELETE, cursor);
}

void indev_deleted_cb(lv_event_t* e) {
    if (lv_is_deinit_in_progress())
        return;
    auto* cursor = static_cast<lv_obj_t*>(lv_event_get_user_data(e));
    if (lv_obj_is_valid(cursor))
        lv_obj_delete(cursor);
}

std::vector<std::string> findUsbDrives() {
    std::vector<std::string> drives;
    std::ifstream mounts(osc::sys_path("/proc/mounts"));
    if (!mounts) {
        std::fprintf(stderr, "can not open /proc/mounts \n");
        return drives;
    }
    std::string line;
    while (std::getline(mounts, line)) {
        if (line.find("/dev/sd") == std::string::npos)
            continue;
        if (line.find(" /media/") == std::string::npos && line.find(" /mnt/") == std::string::npos &&
            line.find(" /run/media/") == std::string::npos)
            continue;
        size_t first = line.find(' ');
        size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos)
            continue;
        drives.push_back(decode_mount_field(line.substr(first + 1, second - first - 1)));
    }
    return drives;
}

std::vector<std::string> findIpkFiles(const std::string& root, bool findUninstalled) {
    std::vector<std::string> found;
    std::filesystem::path host = osc::sys_path(root);
    std::error_code ec;
    if (!std::filesystem::exists(host, ec)) {
        std::fprintf(stderr, "Error: Path %s does not exist\n", root.c_str());
        return found;
    }
    SeenIds seen;
    first_visit(host, seen);
    try {
        scan_level(host, root, findUninstalled, found, true, seen);
    } catch (const std::exception& e) {
        // Only a failed allocation is left to end the scan: keep what was found.
        std::fprintf(stderr, "Error: %s\n", e.what());
    }
    for (const std::string& p : found)
        printf_to_spangroup("%s\n", shown_name(p).c_str());
    return found;
}

std::string shown_name(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f && c != '\\') {
            out += c;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
        }
    }
    return out;
}

void removeTrailingNewline(std::string& text) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
}

std::string roller_text(const std::vector<std::string>& packages) {
    std::string text;
    for (const std::string& p : packages)
        text += shown_name(p) + "\n";
    removeTrailingNewline(text);
    return text;
}

void init_install_version_win() {
    fill_version_window();
}

int updater_start() {
    // The update folder's font also has the Chinese characters of the flasher's lines.
    std::error_code ec;
    const std::string font = osc::sys_path(kUpdateFont);
    if (std::filesystem::exists(font, ec))
        tk_font_set_default_path(font.c_str());
    // The screen's texts in the language the instrument was last used in.
    const std::string language = load_updater_texts();
    std::printf("language: %s\n", language.empty() ? "English (built in)" : language.c_str());
    lv_init();
    lv_tick_set_cb(tick_ms);
    lv_fs_stdio_set_path_hook(osc::sys_path);
    lv_linux_disp_init();
    init_main_window();
    init_install_version_win();
    std::vector<std::string> drives = findUsbDrives();
    if (drives.empty()) {
        LV_LOG_ERROR("can not find usb drives!!!!");
        return -1;
    }
    std::vector<std::string> packages = findIpkFiles(drives.front(), false);
    std::string options = roller_text(packages);
    main_win_obj* m = get_main_win_obj();
    // The roller shows the names; the installation takes the selected row's own path.
    m->packages = packages;
    lv_example_lottie_2(m->main_win);
    update_roller_options(m->roller, options.c_str());
    std::printf("系统信息: %s\n", syscall_mgr::SyscallManager::getInstance().getSystemInfo().c_str());
    std::fflush(stdout);
    return 0;
}

void lv_linux_run_loop(int, const std::atomic<bool>& completed) {
    while (!completed.load()) {
        lv_timer_handler();
        timespec ts{0, 10 * 1000 * 1000};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
}

void interactiveTask(int id) {
    lv_linux_run_loop(id, g_loop_ended);
}

void end_ui_loop() {
    g_loop_ended = true;
}

std::string exec(const char* cmd) {
    std::string out;
    osc::CommandResult r = osc::run_shell(cmd ? cmd : "", &out);
    if (r.refused || (r.rc != 0 && !r.timed_out && r.exit_status < 0))
        return "执行命令失败";
    return out;
}
