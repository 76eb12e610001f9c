#pragma once
// The Wi-Fi adapter, driven through outside tools only: the two kernel modules, one
// wpa_supplicant, and wpa_cli command lines whose text output is read back. On top of that it
// keeps the list of visible networks (task "update_wifi_list_info", 8 s), polls the link
// (task "wifi_check_task", 2 s, which also reconciles the link with the Wi-Fi switch on its
// first and every 11th run), and joins the network chosen on the pages in the long task
// "connect wifi", which can be cancelled.
//
// Every command runs through the command runner from an argument vector: network names come
// from the air and passwords from the user, so no shell ever sees them, and a password never
// appears in a log. The published list and the link texts are written by the acquisition
// thread and read by the UI thread: one mutex of the object guards both.
#include "board/api/kas_wifi_info.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TaskRegistry;
class long_task;

class kel_indev_wifi {
public:
    // Longest password the join accepts (longer ones are refused like a wrong one).
    static constexpr std::size_t kMaxPassword = 88;
    // Time the join waits for the link, in ms.
    static constexpr std::int64_t kJoinTimeoutMs = 9999;

    // The process's adapter on the process's task list and long-task worker; runs init. Once
    // only; it may run on a thread of its own beside the rest of the start-up.
    static void create();
    // Null until create has brought the adapter up (init done).
    static kel_indev_wifi* instance();

    // An adapter on the given task list and worker (tests); init is not run.
    kel_indev_wifi(TaskRegistry* tasks, long_task* worker);
    kel_indev_wifi(const kel_indev_wifi&) = delete;
    kel_indev_wifi& operator=(const kel_indev_wifi&) = delete;

    // Modules, supplicant, the status task, and the list task when the switch is on.
    void init();

    // The list task: false when skipped because a row is open on a page.
    bool update_wifi_list_info();
    // The status task: 1 after a completed poll, 0 otherwise.
    int wifi_check_task();
    // Scan request and results: 1 after a parsed scan, -1 on failure (list kept).
    int scan_hostpot();
    // 0, or -1 when the request could not run or the radio is busy.
    int perform_scan_and_check_result();
    void sync_wifi_status();

    void start_list_task();
    void stop_list_task();
    bool list_task_on() const { return list_task_on_; }
    // Command results: -1 not run, 1 success, 0 failure.
    int select_network();
    int disconnect_network();

    unsigned size();
    bool get_list_entry(unsigned index, kas_wifi_info_t& out);
    // The joined network, while connected and the list is not empty.
    bool get_current_info(kas_wifi_info_t& out);

    void connect_task_resgister();
    void cancel_connect();
    // The row's Disconnect: 0, or -1 when the command failed.
    int disconnect();

    // 0 joined, -1 failed or timed out, -2 password refused or cancelled.
    int connect_to_hostpot(const std::string& name, const std::string& password, std::atomic<bool>& running);
    void connect_wifi_job(std::atomic<bool>& running);

    // Signal bucket of a level in dBm.
    static int level_of(int dbm);
    // Records of a scan-results text (header line first); the first line of a name wins.
    static std::vector<kas_wifi_info_t> parse_scan(const std::string& text);

    // Prompt by id (2 s, level from its key, priority 5); show_prompt unless replaced.
    static std::function<void(int id)>& prompt_hook();

private:
    void check_tick();
    void list_tick();
    void publish(std::vector<kas_wifi_info_t> scanned);
    bool supplicant_start();

    TaskRegistry* tasks_;
    long_task* worker_;
    std::mutex mtx_;  // published list and link texts

    bool supplicant_started_ = false;
    bool list_task_on_ = false;
    std::vector<kas_wifi_info_t> published_;
    std::string link_address_;
    int link_frequency_ = 0;
    int link_level_ = 0;
    std::string link_name_;
    bool connected_before_ = false;
    // 10 at first, so that the first check also reconciles.
    std::uint8_t sync_counter_ = 10;
};
