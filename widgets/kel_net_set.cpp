#include "widgets/kel_net_set.h"

#include "board/api/HotplugCheck.h"
#include "runtime_utils/PrivateConfig.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "board/api/kel_indev_wifi.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_switch.h"
#include "data/lvgl_interface/kel_widget.h"
#include "data/language/kel_language_win.h"
#include "toolkit/lvgl.h"
#include "board/api/utility_network_control.h"
#include "usr_lib/window_services.h"

#include <mutex>
#include <string>

namespace {
kel_net_set* g_instance = nullptr;

constexpr const char* kPanelPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/wifi/wifi_cont_off.png";
constexpr const char* kStatusIcons[3] = {
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/status_bar/no_net.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/status_bar/net_off_nor.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/wifi/signal_4.png",
};

bool wifi_disabled() { return PrivateConfig::instance().get_optional_ui("WiFi") == PrivateConfig::kDisable; }
} // namespace

WifiPanelFactory& net_set_wifi_panel_factory() {
    static WifiPanelFactory factory;
    return factory;
}

kel_net_set* net_set_instance() { return g_instance; }

void net_set_toggle(kel_obj* parent) {
    if (g_instance) {
        g_instance->close();
        g_instance = nullptr;
        return;
    }
    g_instance = new kel_net_set(parent);
}

kel_net_set::kel_net_set(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "NET_SET", true, true, true) {
    set_size(350, 500);
    set_pos(900, 200);
    add_event(LV_EVENT_DELETE, this, &kel_net_set::cb_deleted);

    panel = new kel_img(background, kPanelPicture);
    panel->set_pos(5, 5);
    status_icon = new kel_img(panel, kStatusIcons[1]);
    status_icon->set_pos(20, 20);
    status_label = new kel_label(panel, 16, "");
    status_label->set_pos(200, status_icon->get_y());
    utility_network_control::instance().bind_network_status(status_label);
    status_label->add_event(get_event_update(), this, &kel_net_set::cb_status_update);

    if (!wifi_disabled()) {
        wifi_switch = new kel_switch(background, row_text(0), 1);
        wifi_switch->set_pos(20, (int16_t)(status_icon->get_y() + status_icon->get_height() + 30));
        utility_network_control::instance().bind_wifi_swicth(wifi_switch);
        wifi_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_net_set::cb_switch_changed);
        wifi_switch->add_event(get_event_update(), this, &kel_net_set::cb_switch_update);

        wifi_btn = new kel_btn(background);
        wifi_btn->set_text(row_text(1));
        wifi_btn->set_pos((int16_t)(wifi_switch->get_x() + wifi_switch->get_width() + 20), wifi_switch->get_y());
        wifi_btn->set_img_width((int16_t)(wifi_btn->get_text_width() + 20));
        wifi_btn->add_event(LV_EVENT_CLICKED, this, &kel_net_set::cb_refresh_list);

        wifi_area = new kel_widget(background);
        wifi_area->set_pos(5, (int16_t)(wifi_switch->get_y() + wifi_switch->get_height() + 20));
        wifi_area->bind_scroll();
    }

    set_exclude(5, false);
    set_outside_close(true);
    enable_title_drag();
    update_network_status();
    update_wifi_switch();
}

kel_net_set::~kel_net_set() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_net_set::cb_deleted(kas_event_t*) {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_net_set::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("UTLITY");
}

void kel_net_set::update_network_status() {
    // Item 0 "not connected", item 1 "connected"; "menu error" for both when the row is empty.
    std::string items[2] = {"menu error", "menu error"};
    {
        // The table is loaded and freed under the lock.
        std::lock_guard<std::mutex> l(menu_text_mtx);
        menu_text table;
        kel_language_win loader;
        loader.load_menu_str("NETWORK_STATUS", &table);
        if (!table.rows.empty() && !table.rows[0]->items.empty()) {
            const auto& row = table.rows[0]->items;
            for (size_t i = 0; i < 2; ++i)
                items[i] = i < row.size() && row[i] ? row[i] : "menu error";
        }
    }
    const int state = utility_network_control::instance().get_network_status();
    if (state < 0 || state > 2)
        return;
    icon_path = kStatusIcons[state];
    if (status_icon)
        status_icon->set_src(icon_path);
    if (status_label)
        status_label->set_text(items[state == 0 ? 0 : 1].c_str());
}

void kel_net_set::update_wifi_switch() {
    if (wifi_disabled() || !wifi_switch)
        return;
    const bool on = utility_network_control::instance().get_wifi_swicth() != 0;
    wifi_switch->set_checked(on);
    if (on && !wifi_panel) {
        if (auto& make = net_set_wifi_panel_factory().make) {
            wifi_panel = make(wifi_area);
            if (wifi_panel)
                wifi_panel->add_event(LV_EVENT_DELETE, this, &kel_net_set::cb_panel_deleted);
        }
    } else if (!on && wifi_panel) {
        kel_obj* p = wifi_panel;
        wifi_panel = nullptr;
        p->close();
    }
}

void kel_net_set::cb_wifi_switch_changed() {
    if (!wifi_switch)
        return;
    const bool on = wifi_switch->is_checked();
    utility_network_control& net = utility_network_control::instance();
    net.set_wifi_swicth(on ? 1 : 0, true);
    if (!on) {
        net.set_wifi_status(0, true);
        net.set_network_status(HotplugCheck::instance().get_network_status() ? 1 : 0, true);
    }
}

void kel_net_set::cb_refresh_list(kas_event_t*) {
    if (kel_indev_wifi* w = kel_indev_wifi::instance())
        w->update_wifi_list_info();
}
