#include "plugins/app_upgrade/upgrade_core.h"

#include "base/console_log.h"
#include "board/api/gpio_platform.h"
#include "plugins/app_upgrade/mcu_upgrade.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "platform/runSystemCMD.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "plugins/app_upgrade/update_config.h"
#include "board/api/upgrade_build.h"
#include "plugins/app_upgrade/upgrade_log.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PackageEntry {
    int id;
    const char* key; // key in section "ipk_name" of the configuration file; null: fixed
    const char* default_name;
};

// Upgrade program; the keys are read in this order.
constexpr PackageEntry kUpdaterPackages[] = {
    {KAE_IPK_APP, "app_ipk_name", "corvan_app"},
    {KAE_IPK_KERNEL, "kernel_ipk_name", "corvan_kernel"},
    {KAE_IPK_KEYBOARD, "keyboard_ipk_name", "corvan_keyboard"},
    {KAE_IPK_POWERBOARD, "powerboard_ipk_name", "corvan_powerboard"},
    {KAE_IPK_FILESYSTEM, "filesystem_ipk_name", "system_upgrade"},
    {KAE_IPK_ALL, "ipk_all_name", "corvan_all"},
};

// Instrument application: a fixed table of its own.
constexpr PackageEntry kInstrumentPackages[] = {
    {0, nullptr, "talvenoxa_app"},      {1, nullptr, "talvenoxa_fpga_bit"},
    {2, nullptr, "talvenoxa_keyboard"}, {3, nullptr, "talvenoxa_powerboard"},
    {4, nullptr, "system_upgrade"},     {5, nullptr, "talvenoxa_kernel"},
    {6, nullptr, "talvenoxa_all"},
};

struct BuildProfile {
    int bundle_id;
    int firmware_ids[2];
    std::uint64_t install_timeout_ms; // local, two-part, remove, bundle script
    std::uint64_t online_timeout_ms;
};
constexpr BuildProfile kUpdaterProfile{KAE_IPK_ALL, {KAE_IPK_KEYBOARD, KAE_IPK_POWERBOARD}, 180000, 1800000};
constexpr BuildProfile kInstrumentProfile{6, {2, 3}, 300000, 3000000};

bool instrument() {
    return upgrade_build() == UpgradeBuild::oscillograph;
}
const BuildProfile& profile() {
    return instrument() ? kInstrumentProfile : kUpdaterProfile;
}

constexpr const char* kUpdateFlag = "/run/media/mmcblk0p8/updateflag";
constexpr const char* kUnknownVersion = "ERROR";
constexpr const char* kNoFileVersion = "error";
constexpr const char* kInstallDone = "install done";
constexpr const char* kDone = "done";
constexpr const char* kFeedLine = "[a-z0-9A-Z_]+ - [0-9.]+ - [a-z0-9A-Z_]";
constexpr const char* kWifiModules[] = {"wlan_mt7961_usb", "wlan_mt7961_usb_prealloc"};
// The package manager's record of what is installed.
constexpr const char* kPackageDatabase = "/var/lib/opkg/status";

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// Progress lines: the upgrade program's screen log; in the instrument application debug lines
// that show only with console output on.
void progress(const char* fmt, const char* arg) {
    if (instrument() && get_run_switches()->enUart == 0)
        return;
    upgrade_log(fmt, arg);
}

// Error lines of the online path: the instrument application's error log.
void online_error(const char* fmt, const char* arg = "") {
    if (instrument())
        log_error(fmt, arg);
    else
        upgrade_log(fmt, arg);
}

int run_line(const std::string& line, std::string& out, std::uint64_t timeout_ms) {
    return runSystemCMD::runSystemsCMD(line, out, timeout_ms);
}

// Names that come from outside (a stick's file name, the configuration file) travel as one
// argument each, never through a shell.
int run_args(const std::vector<std::string>& argv, std::string& out, std::uint64_t timeout_ms) {
    return runSystemCMD::runArgv(argv, out, timeout_ms);
}

// The package database as it was before an install, to put back when the install is taken
// back: the record then names the versions the board still runs.
struct DatabaseCopy {
    bool present = false;
    std::string bytes;
};

DatabaseCopy copy_database() {
    DatabaseCopy c;
    std::ifstream f(osc::sys_path(kPackageDatabase), std::ios::binary);
    if (f) {
        c.present = true;
        c.bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return c;
}

bool put_back(const DatabaseCopy& c) {
    const std::string path = osc::sys_path(kPackageDatabase);
    if (!c.present)
        return osc::remove_checked(path);
    return write_file_atomic(path, c.bytes.data(), c.bytes.size()) == 0;
}

// Takes back a package whose microcontroller could not be flashed: the record of what is
// installed as it was before, so the versions the board still runs stay listed and the same
// file installs anew. The package's files stay, its run flag among them, so the image is
// flashed once the microcontroller answers.
void take_back(const DatabaseCopy& before, const std::string& name) {
    if (put_back(before))
        progress("%s taken back: the installed versions are as before\n", name.c_str());
    else
        progress("%s: the record of the installed versions could not be put back\n", name.c_str());
}

} // namespace

upgrade_core::upgrade_core() {
    init_applist();
}

void upgrade_core::init_applist() {
    app_map.clear();
    if (instrument()) {
        for (const auto& p : kInstrumentPackages)
            app_map[p.id] = p.default_name;
        package_count_ = static_cast<int>(std::size(kInstrumentPackages));
        return;
    }
    for (const auto& p : kUpdaterPackages)
        app_map[p.id] = p.default_name;
    package_count_ = static_cast<int>(std::size(kUpdaterPackages));
    CSimpleIniA ini;
    if (!load_update_config(ini))
        return;
    for (const auto& p : kUpdaterPackages)
        app_map[p.id] = ini.GetValue("ipk_name", p.key, p.default_name);
}

int upgrade_core::find_app_map_index(const std::string& text) {
    for (int id = 0; id < package_count(); ++id)
        if (text.find(app_map[id]) != std::string::npos)
            return id;
    return -1;
}

int upgrade_core::get_file_ipk_id(std::string path_name) {
    size_t slash = path_name.rfind('/');
    return find_app_map_index(slash == std::string::npos ? path_name : path_name.substr(slash + 1));
}

std::string upgrade_core::get_file_version(std::string path_name) {
    size_t slash = path_name.rfind('/');
    if (slash == std::string::npos)
        return kNoFileVersion;
    std::string file = path_name.substr(slash + 1);
    size_t last = file.rfind('_');
    if (last == std::string::npos)
        return kNoFileVersion;
    std::string head = file.substr(0, last);
    size_t prev = head.rfind('_');
    if (prev == std::string::npos)
        return kNoFileVersion;
    return head.substr(prev + 1);
}

std::vector<std::string> upgrade_core::splitString(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void upgrade_core::split_string(const std::string& text, std::map<int, std::string>& map) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int id = find_app_map_index(line);
        if (id != -1)
            map[id] = line;
        std::printf("%s\n", line.c_str());
    }
}

// Third field of the package's line; a line too short to hold one is no version.
std::string upgrade_core::version_of(std::map<int, std::string>& map, int ipk_id) {
    const std::string& line = map[ipk_id];
    if (line.empty())
        return kUnknownVersion;
    std::vector<std::string> fields = splitString(line, ' ');
    if (fields.size() < 3)
        return kUnknownVersion;
    return fields[2];
}

bool upgrade_core::update_install_list() {
    install_map.clear();
    std::string out;
    run_line("opkg list-installed", out, 0);
    split_string(out, install_map);
    return !install_map.empty();
}

std::string upgrade_core::get_installed_version(int ipk_id) {
    if (!update_install_list())
        return kUnknownVersion;
    return version_of(install_map, ipk_id);
}

std::string upgrade_core::listed_installed_version(int ipk_id) {
    return version_of(install_map, ipk_id);
}

bool upgrade_core::pakege_is_install(int ipk_id) {
    update_install_list();
    return !install_map[ipk_id].empty();
}

bool upgrade_core::flash_microcontrollers() {
    MCU_UPDTE_RESULT key = key_board_upgrade();
    if (key == MCU_UPDATE_FAILED) {
        progress("%s", "key panel flashing failed\n");
        return false;
    }
    // The instrument application has no power board it could flash: its board type reads 0.
    if (instrument() && get_device_type() == 0)
        return true;
    if (probe_board_upgrade() == MCU_UPDATE_FAILED) {
        progress("%s", "power board flashing failed\n");
        return false;
    }
    return true;
}

bool upgrade_core::flashes(int kind) const {
    const BuildProfile& p = profile();
    return kind == p.bundle_id || kind == p.firmware_ids[0] || kind == p.firmware_ids[1];
}

int upgrade_core::after_install(int kind) {
    const BuildProfile& p = profile();
    if (kind == p.bundle_id) {
        int r = update_all_ipk();
        if (r != DONE)
            return r;
        return flash_microcontrollers() ? DONE : FLASH_FAILED;
    }
    if (kind == p.firmware_ids[0] || kind == p.firmware_ids[1])
        return flash_microcontrollers() ? DONE : FLASH_FAILED;
    return DONE;
}

int upgrade_core::install_file(const std::string& shown_path, int kind, const char* success_word) {
    std::string shown = "opkg install " + shown_path;
    progress("cmd pakege =%s\r\n", shown.c_str());
    const DatabaseCopy before = flashes(kind) ? copy_database() : DatabaseCopy{};
    std::string out;
    if (run_args({"opkg", "install", osc::sys_path(shown_path)}, out, profile().install_timeout_ms) != 0)
        return TIMEROUT;
    if (success_word == kInstallDone)
        std::printf("result =%s\r\n", out.c_str());
    if (!contains(out, success_word))
        return ERROR;
    int r = after_install(kind);
    if (r == FLASH_FAILED)
        take_back(before, shown_path.substr(shown_path.rfind('/') + 1));
    return r;
}

int upgrade_core::pakege_local_install(std::string path_name) {
    int kind = find_app_map_index(path_name);
    if (kind == -1)
        return ERROR;
    int id = get_file_ipk_id(path_name);
    std::string file_version = get_file_version(path_name);
    std::string installed = get_installed_version(id);
    progress("local =%s\r\n", installed.c_str());
    progress("cur =%s\r\n", file_version.c_str());
    // Versions are compared for equality only: an older file is installed like a newer one.
    if (!instrument() && installed != kUnknownVersion && file_version != kUnknownVersion &&
        installed == file_version)
        return EXIST;
    return install_file(path_name, kind, kInstallDone);
}

int upgrade_core::pakege_local_install(std::string path, std::string name) {
    int kind = find_app_map_index(name);
    if (kind == -1)
        return ERROR;
    return install_file(path + name, kind, kDone);
}

int upgrade_core::update_all_ipk() {
    std::string out;
    if (run_args({"python3", osc::sys_path("/update_packege/update.py"), osc::sys_path("/update_packege")},
                 out, profile().install_timeout_ms) != 0)
        return TIMEROUT;
    progress("result =%s\r\n", out.c_str());
    return contains(out, "error") ? ERROR : DONE;
}

int upgrade_core::pakege_remove(int ipk_id) {
    update_install_list();
    if (install_map[ipk_id].empty())
        return ERROR;
    std::string out;
    if (run_args({"opkg", "remove", app_map[ipk_id]}, out, profile().install_timeout_ms) != 0)
        return TIMEROUT;
    return contains(out, kDone) ? DONE : ERROR;
}

void upgrade_core::clean_opkg_cache() {
    std::string out;
    // The folder is quoted (a runtime root may hold blanks or quotes); the pattern stays for
    // the shell.
    run_line("rm -rf " + osc::shell_quoted(osc::sys_path("/var/cache/opkg")) + "/*", out, 0);
}

bool upgrade_core::run_reboot() {
    std::string out;
    if (instrument()) {
        UpgradeHooks h = upgrade_hooks();
        if (h.send_restart)
            h.send_restart();
        run_line("sync", out, 0);
    }
    for (const char* module : kWifiModules) {
        out.clear();
        run_args({osc::sys_path("/sbin/rmmod"), module}, out, 0);
    }
    struct stat st {};
    bool recovery = ::lstat(osc::sys_path(kUpdateFlag).c_str(), &st) == 0;
    out.clear();
    run_line(recovery ? "reboot recovery" : "reboot", out, 0);
    return true;
}

void upgrade_core::usart_close(std::string dev) {
    int fd = ::open(osc::sys_path(dev).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("dev_uart::dev_init: open failed\n");
        return;
    }
    ::close(fd);
}

bool upgrade_core::isTFTPEnable(std::string) {
    return true;
}

void upgrade_core::print_all_map() {
    for (const auto* m : {&remote_map, &app_map, &install_map}) {
        std::printf("****************\n");
        for (const auto& [id, text] : *m)
            std::printf("%d:%s\n", id, text.c_str());
    }
}

int upgrade_core::update_mcu() {
    MCU_UPDTE_RESULT key = key_board_upgrade();
    if (key == MCU_UPDATE_FAILED)
        return MCU_UPDATE_FAILED;
    if (instrument() && get_device_type() == 0)
        return key;
    return probe_board_upgrade();
}

std::string upgrade_core::get_remote_ipk(const std::string& text) {
    static const std::regex feed_line(kFeedLine, std::regex::ECMAScript);
    std::string kept;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, feed_line))
            kept += line + "\n";
    return kept;
}

bool upgrade_core::run_update_remote() {
    remote_map.clear();
    std::string out;
    run_line("opkg update", out, 0);
    std::printf("%s", out.c_str());
    std::string list;
    run_line("opkg list", list, 0);
    split_string(get_remote_ipk(list), remote_map);
    return true;
}

bool upgrade_core::update_remote_list() {
    return run_update_remote();
}

std::string upgrade_core::get_remote_version(int ipk_id) {
    run_update_remote();
    return version_of(remote_map, ipk_id);
}

int upgrade_core::pakege_remote_install(int ipk_id) {
    std::string installed = get_installed_version(ipk_id);
    std::string feed = get_remote_version(ipk_id);
    progress("cur =%s\r\n", installed.c_str());
    progress("remote =%s\r\n", feed.c_str());
    if (installed != kUnknownVersion && feed != kUnknownVersion && installed == feed)
        return EXIST;
    if (instrument())
        online_error("update_remote_list\r\n");
    run_update_remote();
    if (remote_map[ipk_id].empty()) {
        online_error("remote_map\r\n");
        return ERROR;
    }
    std::string name = app_map[ipk_id];
    online_error("cmd =%s\r\n", ("opkg install " + name).c_str());
    const DatabaseCopy before = flashes(ipk_id) ? copy_database() : DatabaseCopy{};
    std::string out;
    if (run_args({"opkg", "install", name}, out, profile().online_timeout_ms) != 0)
        return TIMEROUT;
    if (!contains(out, kInstallDone)) {
        online_error("remote_map\r\n");
        return ERROR;
    }
    const BuildProfile& p = profile();
    if (ipk_id == p.bundle_id) {
        int r = update_all_ipk();
        if (r != DONE)
            return r;
    }
    if (flashes(ipk_id) && !flash_microcontrollers()) {
        take_back(before, name);
        return FLASH_FAILED;
    }
    return DONE;
}

int upgrade_core::update_online() {
    for (int id = 0; id < package_count(); ++id) {
        get_remote_version(id);
        get_installed_version(id);
    }
    return 0;
}
