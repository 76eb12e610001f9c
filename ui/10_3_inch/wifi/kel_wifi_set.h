#pragma once
// The list of visible Wi-Fi networks and its rows. A row opens on a click and offers, by the
// work status of the row being worked on, Connect, the password entry, Cancel, or Disconnect
// and the info button; the list is built again on every list or link change.
#include <functional>
#include <string>
#include <vector>

#include "board/api/kas_wifi_info.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_checkbox;
class kel_indev_wifi;
class kel_label;
class kel_label_box;

// The adapter the list and the page work with: the process's unless replaced (tests).
std::function<kel_indev_wifi*()>& wifi_ui_adapter();

inline constexpr const char* kWifiPics = "/run/media/mmcblk0p7/oscillograph/picture_suc/wifi/";
// The signal picture of a level bucket 0..4.
std::string wifi_signal_picture(int level);

class kel_wifi_cont : public kel_btn {
public:
    static constexpr int kWidth = 340, kClosedHeight = 36, kOpenHeight = 180;

    kel_wifi_cont(kel_obj* container, const kas_wifi_info_t& info);

    void set_connected(bool on);
    void add_connected_icon();
    void collapse();
    void apply_work_status(int status);
    // The password as typed (the box shows it masked).
    const std::string& password() const { return password_; }

    kas_wifi_info_t info;
    int row_state = 0;
    bool connected = false;
    // Called on a click before the row changes (the list collapses the other rows).
    std::function<void(kel_wifi_cont*)> on_opening;

    kel_img* signal = nullptr;
    kel_label* name = nullptr;
    kel_img* lock = nullptr;
    kel_img* connected_icon = nullptr;
    kel_btn* info_btn = nullptr;
    kel_checkbox* auto_connect = nullptr;
    kel_label_box* password_box = nullptr;
    kel_btn* connect_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    kel_btn* disconnect_btn = nullptr;

private:
    void build();
    void lock_shown(bool on);
    void on_update(kas_event_t*);
    void on_click(kas_event_t*);
    void on_connect(kas_event_t*);
    void on_cancel(kas_event_t*);
    void on_disconnect(kas_event_t*);
    void on_info(kas_event_t*);
    void on_password(kas_event_t*);
    void on_password_open(kas_event_t*);
    std::string password_;
};

class kel_wifi_set : public kel_widget {
public:
    static constexpr int kHeight = 288;

    explicit kel_wifi_set(kel_obj* parent);

    void rebuild();
    void collapse_others(kel_wifi_cont* keep);

    kel_obj* container = nullptr;
    std::vector<kel_wifi_cont*> rows;

private:
    void on_update(kas_event_t*);
};
