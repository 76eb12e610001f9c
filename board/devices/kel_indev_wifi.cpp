#include "board/api/kel_indev_wifi.h"

#include "board/api/HotplugCheck.h"
#include "data/language/PromptManager.h"
#include "base/TaskRegistry.h"
#include "board/api/WifiControl.h"
#include "platform/command_runner.h"
#include "base/console_log.h"
#include "board/api/kel_indev_net.h"
#include "base/long_task.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "board/api/utility_network_control.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kModules[] = {
    "/run/media/mmcblk0p7/oscillograph/driver/wlan_mt7961_usb_prealloc.ko",
    "/run/media/mmcblk0p7/oscillograph/driver/wlan_mt7961_usb.ko",
};
constexpr const char* kSupplicantConfig = "/etc/wpa_supplicant.conf";
constexpr const char* kHiddenName = "<Hidden SSID>";
constexpr std::uint32_t kCheckPeriodUs = 2'000'000;
constexpr std::uint32_t kListPeriodUs = 8'000'000;
constexpr int kJoinPollMs = 100;

enum PromptId { MSG_ERROR_PASSWORD = 83, MSG_NORMAL_CONNECT_SUCCESS = 86, MSG_NORMAL_CONNECT_FAIL = 87 };

// Published once the adapter is up: a caller never finds an adapter whose modules or
// supplicant are still being started.
std::atomic<kel_indev_wifi*> g_instance{nullptr};

struct Reply {
    int code = -1;  // -1 not run, 1 exit status 0, 0 any other ending
    std::string out;
};

Reply run(const std::vector<std::string>& argv, std::size_t text_from = static_cast<std::size_t>(-1),
          bool secret = false) {
    osc::CommandOptions opt;
    opt.text_args_from = text_from;
    opt.secret_text = secret;
    Reply r;
    osc::CommandResult res = osc::run_argv(argv, &r.out, opt);
    r.code = res.rc != 0 ? -1 : (res.exit_status == 0 ? 1 : 0);
    return r;
}

// "wpa_cli -i wlan0 <args>": every request addresses wlan0 and network 0.
Reply wpa_cli(std::vector<std::string> args, bool last_is_text = false, bool secret = false) {
    std::vector<std::string> argv = {"wpa_cli", "-i", "wlan0"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, last_is_text ? argv.size() - 1 : static_cast<std::size_t>(-1), secret);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

void prompt(int id) {
    if (kel_indev_wifi::prompt_hook())
        kel_indev_wifi::prompt_hook()(id);
    else
        show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5);
}

bool hidden_name(const std::string& s) {
    return s.size() == 1 || s.find_first_not_of(' ') == std::string::npos;
}

utility_network_control& net() { return utility_network_control::instance(); }

} // namespace

std::function<void(int)>& kel_indev_wifi::prompt_hook() {
    static std::function<void(int)> hook;
    return hook;
}

void kel_indev_wifi::create() {
    static std::atomic<bool> made{false};
    if (made.exchange(true))
        return;
    auto* w = new kel_indev_wifi(TaskRegistry::instance(), &long_task::get_instance());  // lives for the process
    w->init();
    g_instance.store(w, std::memory_order_release);
}

kel_indev_wifi* kel_indev_wifi::instance() { return g_instance.load(std::memory_order_acquire); }

kel_indev_wifi::kel_indev_wifi(TaskRegistry* tasks, long_task* worker) : tasks_(tasks), worker_(worker) {}

bool kel_indev_wifi::supplicant_start() {
    return run({"wpa_supplicant", "-Dnl80211", "-iwlan0", "-c", osc::sys_path(kSupplicantConfig), "-B"}).code != -1;
}

void kel_indev_wifi::init() {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        published_.clear();
        link_address_.clear();
        link_name_.clear();
        link_frequency_ = link_level_ = 0;
    }
    connected_before_ = false;
    supplicant_started_ = false;
    list_task_on_ = false;
    for (const char* m : kModules)
        run({"insmod", osc::sys_path(m)});
    for (int i = 0; i < 10 && !supplicant_started_; ++i)
        supplicant_started_ = supplicant_start();
    if (tasks_)
        tasks_->task_register(this, &kel_indev_wifi::check_tick, kCheckPeriodUs, 1, -1, "wifi_check_task");
    if (net().get_wifi_swicth() && !list_task_on_)
        start_list_task();
}

void kel_indev_wifi::check_tick() { wifi_check_task(); }
void kel_indev_wifi::list_tick() { update_wifi_list_info(); }

void kel_indev_wifi::start_list_task() {
    if (list_task_on_)
        return;
    list_task_on_ = true;
    if (tasks_)
        tasks_->task_register(this, &kel_indev_wifi::list_tick, kListPeriodUs, 1, -1, "update_wifi_list_info");
}

void kel_indev_wifi::stop_list_task() {
    if (!list_task_on_)
        return;
    list_task_on_ = false;
    if (tasks_)
        tasks_->remove_task(this, &kel_indev_wifi::list_tick);
}

int kel_indev_wifi::select_network() { return wpa_cli({"select_network", "0"}).code; }
int kel_indev_wifi::disconnect_network() { return wpa_cli({"disconnect"}).code; }

bool kel_indev_wifi::update_wifi_list_info() {
    if (!supplicant_started_)
        supplicant_started_ = supplicant_start();
    if (net().get_wifi_set_status() != 0)
        return false;
    scan_hostpot();
    net().set_wifi_update(1, true);
    return true;
}

int kel_indev_wifi::perform_scan_and_check_result() {
    Reply r = wpa_cli({"scan"});
    if (r.code == -1) {
        std::fprintf(stderr, "popen failed\n");
        return -1;
    }
    std::string first = r.out.substr(0, std::min<std::size_t>(r.out.find('\n'), 127));
    return first.find("FAIL-BUSY") != std::string::npos ? -1 : 0;
}

int kel_indev_wifi::scan_hostpot() {
    if (perform_scan_and_check_result() != 0)
        return -1;
    // The results come straight from the tool's output: no shell redirection into a file.
    Reply r = wpa_cli({"scan_result"});
    if (r.code == -1) {
        log_error("scan wifi hostpot failed\r\n");
        return -1;
    }
    publish(parse_scan(r.out));
    return 1;
}

int kel_indev_wifi::level_of(int dbm) {
    if (dbm < -87)
        return 0;
    if (dbm <= -77)
        return 1;
    if (dbm <= -66)
        return 2;
    if (dbm <= -55)
        return 3;
    return 4;
}

std::vector<kas_wifi_info_t> kel_indev_wifi::parse_scan(const std::string& text) {
    std::vector<kas_wifi_info_t> list;
    std::vector<std::string> lines = lines_of(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {  // the first line is the column header
        const std::string& line = lines[i].substr(0, 1023);
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        if (f.size() < 4)
            continue;  // not a scan record
        kas_wifi_info_t w;
        w.bssid = f[0];
        w.frequency = std::atoi(f[1].c_str());
        w.level = level_of(std::atoi(f[2].c_str()));
        w.flags = f[3];
        w.secured = w.flags.find("WPA") != std::string::npos;
        w.ssid = line.substr(start);  // the name is always the last column
        if (hidden_name(w.ssid)) {
            w.ssid = kHiddenName;
            w.hidden = true;
        }
        bool seen = std::any_of(list.begin(), list.end(), [&](const kas_wifi_info_t& o) { return o.ssid == w.ssid; });
        if (!seen)
            list.push_back(std::move(w));
    }
    return list;
}

void kel_indev_wifi::publish(std::vector<kas_wifi_info_t> scanned) {
    std::stable_sort(scanned.begin(), scanned.end(),
                     [](const kas_wifi_info_t& a, const kas_wifi_info_t& b) { return a.level > b.level; });
    std::lock_guard<std::mutex> lk(mtx_);
    published_ = std::move(scanned);
}

unsigned kel_indev_wifi::size() {
    std::lock_guard<std::mutex> lk(mtx_);
    return static_cast<unsigned>(published_.size());
}

bool kel_indev_wifi::get_list_entry(unsigned index, kas_wifi_info_t& out) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (index >= published_.size())
        return false;
    out = published_[index];
    return true;
}

bool kel_indev_wifi::get_current_info(kas_wifi_info_t& out) {
    if (!net().get_wifi_status())
        return false;
    std::lock_guard<std::mutex> lk(mtx_);
    if (published_.empty())
        return false;
    kas_wifi_info_t w;
    w.ssid = link_name_;
    w.bssid = link_address_;
    w.frequency = link_frequency_;
    auto it = std::find_if(published_.begin(), published_.end(),
                           [&](const kas_wifi_info_t& o) { return o.ssid == link_name_; });
    w.level = it != published_.end() ? it->level : 4;
    link_level_ = w.level;
    out = w;
    return true;
}

void kel_indev_wifi::sync_wifi_status() {
    Reply r = wpa_cli({"status"});
    if (r.code == -1) {
        DEBUG_PRINT("popen failed\n");
        return;
    }
    bool down = r.out.find("wpa_state=DISCONNECTED") != std::string::npos;
    bool on = net().get_wifi_swicth() != 0;
    if (on && down) {
        select_network();
        start_list_task();
    } else if (!on && !down) {
        disconnect_network();
        stop_list_task();
    }
}

int kel_indev_wifi::wifi_check_task() {
    if (sync_counter_ > 9) {
        sync_counter_ = 0;
        sync_wifi_status();
    } else {
        ++sync_counter_;
    }
    if (!net().get_wifi_swicth()) {
        connected_before_ = false;
        return 0;
    }
    Reply r = wpa_cli({"status"});
    if (r.code == -1) {
        DEBUG_PRINT("popen failed\n");
        return 0;
    }
    bool connected_now = false;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        for (std::string line : lines_of(r.out)) {
            line = line.substr(0, 255);
            std::size_t k;
            if ((k = line.find("bssid=")) != std::string::npos)
                link_address_ = line.substr(k + 6);
            else if ((k = line.find("ssid=")) != std::string::npos)
                link_name_ = line.substr(k + 5);
            // The interface's own "address=" line comes last and wins.
            if ((k = line.find("address=")) != std::string::npos)
                link_address_ = line.substr(k + 8);
            if ((k = line.find("freq=")) != std::string::npos)
                link_frequency_ = std::atoi(line.c_str() + k + 5);
            if (line.find("wpa_state=COMPLETED") != std::string::npos)
                connected_now = true;
        }
    }
    if (connected_now != connected_before_) {
        net().set_wifi_status(connected_now, true);
        bool wired = HotplugCheck::instance().get_network_status();
        if (!connected_now)
            net().set_network_status(wired ? 1 : 0, true);
        else if (!wired)
            net().set_network_status(2, true);
        connected_before_ = connected_now;
    }
    return 1;
}

void kel_indev_wifi::connect_task_resgister() {
    if (!worker_)
        return;
    long_task_item item;
    item.run = [this](std::atomic<bool>* running) { connect_wifi_job(*running); };
    item.stop = [] { WifiControl::instance().set_wifi_work_status(WIFI_ROW_PASSWORD, true); };
    worker_->add_task("connect wifi", std::move(item));
}

void kel_indev_wifi::cancel_connect() {
    if (worker_)
        worker_->remove_task("connect wifi");
}

void kel_indev_wifi::connect_wifi_job(std::atomic<bool>& running) {
    char host[WifiControl::kTextSize] = {};
    char password[WifiControl::kTextSize] = {};
    WifiControl::instance().get_wifi_host(host, sizeof host);
    WifiControl::instance().get_wifi_password(password, sizeof password);
    int r = connect_to_hostpot(host, password, running);
    std::fill(std::begin(password), std::end(password), '\0');
    if (r == 0) {
        prompt(MSG_NORMAL_CONNECT_SUCCESS);
        WifiControl::instance().set_wifi_work_status(WIFI_ROW_CONNECTED, true);
    } else if (r == -1) {
        prompt(MSG_NORMAL_CONNECT_FAIL);
        WifiControl::instance().set_wifi_work_status(WIFI_ROW_PASSWORD, true);
    } else {
        prompt(MSG_ERROR_PASSWORD);
        WifiControl::instance().set_wifi_work_status(WIFI_ROW_CLOSED, true);
    }
    net().set_wifi_update(1, true);
}

int kel_indev_wifi::connect_to_hostpot(const std::string& name, const std::string& password,
                                       std::atomic<bool>& running) {
    // A key that cannot be a network key is refused before the saved network is touched.
    if (password.size() > kMaxPassword) {
        DEBUG_PRINT("set user key failed\n");
        return -2;
    }
    wpa_cli({"remove_network", "0"});
    auto step = [&](std::vector<std::string> args, bool text = false) {
        if (!running)
            return -2;
        return wpa_cli(std::move(args), text).code == 0 ? -1 : 0;
    };
    int r;
    if ((r = step({"add_network"})) != 0)
        return r;
    // The tool takes the quoted name as one argument: no shell reads it.
    if ((r = step({"set_network", "0", "ssid", "\"" + name + "\""}, true)) != 0)
        return r;
    if (!running)
        return -2;
    Reply psk = wpa_cli({"set_network", "0", "psk", "\"" + password + "\""}, true, true);
    if (psk.code == -1 || psk.out.compare(0, 4, "FAIL") == 0) {
        DEBUG_PRINT("set user key failed\n");
        return -2;
    }
    for (auto args : {std::vector<std::string>{"enable_network", "0"}, std::vector<std::string>{"select_network", "0"},
                      std::vector<std::string>{"select_network", "0"}, std::vector<std::string>{"save_config"}})
        if ((r = step(args)) != 0)
            return r;
    const std::int64_t start = osc::mono_ms();
    while (!net().get_wifi_status()) {
        if (!running)
            return -2;
        if (osc::mono_ms() - start > kJoinTimeoutMs)
            return -1;
        osc::sleep_ms(kJoinPollMs);
    }
    kel_indev_net::instance().apply(true, true);
    return 0;
}

int kel_indev_wifi::disconnect() {
    if (wpa_cli({"disconnect"}).code == 0)
        return -1;
    net().set_wifi_update(1, true);
    return 0;
}
