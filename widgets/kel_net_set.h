#pragma once
// The NET_SET window: the connection state (none, wired, Wi-Fi) with its icon and text, and,
// unless the product configuration disables Wi-Fi, the Wi-Fi switch, a button that refreshes
// the list of Wi-Fi networks and, while Wi-Fi is on, the Wi-Fi network panel.
#include <functional>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_img;
class kel_label;
class kel_switch;
class kel_widget;

class kel_net_set : public kel_window {
public:
    explicit kel_net_set(kel_obj* parent);
    ~kel_net_set() override;
    void on_help() override;

    void update_network_status();
    void update_wifi_switch();
    void cb_wifi_switch_changed();

    kel_img* panel = nullptr;
    kel_label* status_label = nullptr;
    kel_switch* wifi_switch = nullptr;
    kel_img* status_icon = nullptr;
    kel_obj* wifi_panel = nullptr;
    kel_btn* wifi_btn = nullptr;
    kel_widget* wifi_area = nullptr;
    // Path of the icon shown (for checks and for the screen's own refresh).
    const char* icon_path = nullptr;

private:
    void cb_status_update(kas_event_t*) { update_network_status(); }
    void cb_switch_update(kas_event_t*) { update_wifi_switch(); }
    void cb_switch_changed(kas_event_t*) { cb_wifi_switch_changed(); }
    void cb_refresh_list(kas_event_t*);
    void cb_panel_deleted(kas_event_t*) { wifi_panel = nullptr; }
    void cb_deleted(kas_event_t*);
};

// Opens the window under parent, or closes the open one.
void net_set_toggle(kel_obj* parent);
kel_net_set* net_set_instance();
// Builds the Wi-Fi network panel inside the given area; empty while the Wi-Fi pages are absent
// (the window then shows the switch without panel).
struct WifiPanelFactory {
    std::function<kel_obj*(kel_obj* area)> make;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = WifiPanelFactory;
        OSC_FILLS(make);
    }
};
// The maker the utility windows installed.
WifiPanelFactory& net_set_wifi_panel_factory();
