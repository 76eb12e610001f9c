#pragma once
// The block at the right end of the bottom bar: USB disk icon, temperature state, network icon
// and a two-line clock. Touching them opens the file explorer, the network settings or the
// calendar. It keeps every save and export folder on the USB disk plugged last, and starts a
// network time sync when the network comes up with the sync switch on.
#include <string>

#include "data/lvgl_interface/kel_img.h"

class kel_label;
class kel_widget;
class kel_temper_state;

inline constexpr const char* kStatusBarDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/status_bar/";
inline constexpr const char* kWifiSignal4 = "/run/media/mmcblk0p7/oscillograph/picture_suc/wifi/signal_4.png";

class kel_status_bar : public kel_img {
public:
    explicit kel_status_bar(kel_obj* parent);
    ~kel_status_bar() override;

    // Children and handlers.
    void create_items();
    void update_time();
    void update_udisk_status();
    void update_net_status();
    // The icon of a network state (1 cable, 2 Wi-Fi, 0 none; others change nothing), with the
    // time sync when the network is up and the sync switch is on.
    void show_net_state(int state);
    void refresh_all();
    // One pass of the clock thread: unless the clock is held, the tick and the labels, under
    // "mtx_lvgl".
    static void clock_step();

    kel_img* net_icon = nullptr;
    kel_label* time_label = nullptr;
    kel_label* date_label = nullptr;
    kel_img* usb_icon = nullptr;
    kel_widget* clock_widget = nullptr;
    kel_temper_state* temperature = nullptr;
    kel_obj* file_explorer = nullptr;
    // File name of the network icon's current picture.
    std::string net_pic = "no_net.png";

private:
    void cb_udisk(kas_event_t*) { update_udisk_status(); }
    void cb_net(kas_event_t*) { update_net_status(); }
    void toggle_file_explorer(kas_event_t*);
    void toggle_calendar(kas_event_t*);
    void toggle_net_settings(kas_event_t*);
    void on_explorer_deleted(kas_event_t*);
};

// The status bar the clock thread refreshes (the last one built; null once it is gone).
kel_status_bar* current_status_bar();
// The clock thread sleeps through the platform clock; stopping waits for it to end.
void stop_status_clock_thread();
bool status_clock_thread_running();
