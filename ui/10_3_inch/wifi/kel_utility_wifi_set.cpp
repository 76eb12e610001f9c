#include "ui/10_3_inch/wifi/kel_utility_wifi_set.h"

#include <algorithm>
#include <string>

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_ip_box.h"
#include "board/api/kel_indev_wifi.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/wifi/kel_wifi_set.h"
#include "toolkit/lvgl.h"
#include "board/api/utility_network_control.h"

namespace {
constexpr int kCaptionWidth = 75;  // one eighth of the page
constexpr int kLineStep = 30;

utility_network_control& net() { return utility_network_control::instance(); }
} // namespace

kel_utility_wifi_set::kel_utility_wifi_set(kel_obj* parent)
    : kel_utility_addr_page(parent, "WIFI_SET", utility_wlan_cells()) {
    static const keyboard_text_limits kLimits[4] = {
        {nullptr, "192.168.20.1", "192.168.20.255", "192.168.20.1"},
        {nullptr, "192.168.20.1", "192.168.20.255", "192.168.20.1"},
        {nullptr, "192.168.20.1", "192.168.20.255", "192.168.20.1"},
        {nullptr, kUtilityDefaultDns, "255.255.255.0", "0.0.0.0"},
    };
    build(kLimits, 66);
    net().bind_wifi_status(status);
    build_info();
    refresh();
}

int kel_utility_wifi_set::status_index() { return net().get_wifi_status() ? 1 : 0; }

void kel_utility_wifi_set::build_info() {
    info_title = new kel_label(this, 16, entry_text(9));
    // Right of the address boxes: at the status caption's x the block would cover them.
    const int16_t x0 = std::max<int16_t>(status_caption->get_x(), (int16_t)(utility_right_of(boxes[0]) + 30));
    info_title->set_pos(x0, (int16_t)(utility_bottom_of(mode) + 20));
    const int n = entry_choices(9);
    for (int k = 0; k < 4; ++k) {
        info_captions[k] = new kel_label(this, 16, k < n ? item_texts[k] : "");
        info_captions[k]->set_width(kCaptionWidth);
        info_captions[k]->set_pos(info_title->get_x(), (int16_t)(info_title->get_y() + kLineStep * (k + 1)));
    }
    const int16_t x = (int16_t)(info_title->get_x() + kCaptionWidth);
    info_name = new kel_label(this, 16, "");
    if (info_name->obj) {
        lv_label_set_long_mode(info_name->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_set_width(info_name->obj, 150);
    }
    info_name->set_pos(x, info_captions[0]->get_y());
    info_frequency = new kel_label(this, 16, "");
    info_frequency->set_pos(x, info_captions[1]->get_y());
    info_signal = new kel_img(this, wifi_signal_picture(0).c_str());
    info_signal->set_pos(x, info_captions[2]->get_y());
    info_address = new kel_label(this, 16, "");
    info_address->set_pos(x, info_captions[3]->get_y());
    net().bind_wifi_update(info_title);
    info_title->add_event(get_event_update(), this, &kel_utility_wifi_set::on_info_update);
    on_info_update(nullptr);
}

void kel_utility_wifi_set::on_info_update(kas_event_t*) {
    kas_wifi_info_t cur;
    kel_indev_wifi* w = wifi_ui_adapter()();
    const bool shown = net().get_wifi_status() != 0 && w && w->get_current_info(cur);
    kel_obj* parts[] = {info_title, info_captions[0], info_captions[1], info_captions[2], info_captions[3],
                        info_name,  info_frequency,   info_signal,      info_address};
    for (kel_obj* o : parts)
        o->set_hidden(!shown);
    if (!shown)
        return;
    info_name->set_text(cur.ssid.c_str());
    info_frequency->set_text(std::to_string(cur.frequency).c_str());
    info_signal->set_src(wifi_signal_picture(cur.level).c_str());
    info_address->set_text(cur.bssid.c_str());
}
