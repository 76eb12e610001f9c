#include "ui/10_3_inch/utility/kel_utility_net_pages.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "board/api/HotplugCheck.h"
#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "board/api/kel_indev_net.h"
#include "widgets/kel_ip_box.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "board/api/utility_network_control.h"
#include "plugins/web/web_control.h"

namespace {

constexpr int kPromptInvalidAddress = 85;
constexpr int kAddressWidth = 200;
constexpr int kPortMin = 1000, kPortMax = 65535;
constexpr int kPortKeyboard = 7;

utility_network_control& net() { return utility_network_control::instance(); }

// Below `above`, at its x.
void place_below(kel_obj* o, kel_obj* above) { o->set_pos(above->get_x(), (int16_t)(utility_bottom_of(above) + 20)); }

kel_btn* text_button(kel_obj* parent, const char* text) {
    auto* b = new kel_btn(parent);
    b->set_text(text);
    b->set_img_width((int16_t)(b->get_text_width() + 20));  // the picture stretched, not repeated
    return b;
}

// A port text of the tunnel file; a text that is no whole decimal number shows the lowest
// port the box takes.
int port_of(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno || !end || *end != '\0' || v < 0 || v > kPortMax)
        return kPortMin;
    return (int)v;
}

} // namespace

bool utility_normalised_mask(const char* text, std::int32_t* mask) {
    const int n = kel_indev_net::mask_to_prefix(text ? text : "");
    if (n < 0)
        return false;
    *mask = (std::int32_t)kel_indev_net::octets_to_u32(kel_indev_net::prefix_to_octets(n > 32 ? 32 : n));
    return true;
}

// ---------------------------------------------------------------------------- address pages

kel_utility_addr_page::kel_utility_addr_page(kel_obj* parent, const char* section, const utility_iface_cells& cells)
    : kel_utility(parent, section, 450, 600), cells_(cells) {}

void kel_utility_addr_page::build(const keyboard_text_limits (&limits)[4], int status_gap) {
    utility_network_control& c = net();
    const int n = entry_choices(0);
    mode = new kel_one_check_box(this, entry_text(0), n, item_texts, 1, 0);
    mode->set_pos(30, 50);
    cells_.bind_mode(c, mode);
    mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_addr_page::cb_mode);
    mode->add_event(get_event_update(), this, &kel_utility_addr_page::on_mode_update);

    status_caption = new kel_label(this, 16, entry_text(1));
    status_caption->set_pos((int16_t)(utility_right_of(mode) + status_gap), mode->get_y());
    status = new kel_label(this, 16, "");
    status->set_pos((int16_t)(utility_right_of(status_caption) + 20), mode->get_y());
    status->add_event(get_event_update(), this, &kel_utility_addr_page::on_status_update);

    kel_obj* above = mode;
    for (int k = 0; k < 4; ++k) {
        limits_[k] = limits[k];
        limits_[k].title = entry_text(2 + k);
        boxes[k] = new kel_ip_box(this, &limits_[k], kAddressWidth, 0);
        place_below(boxes[k], above);
        above = boxes[k];
        cells_.bind[k](c, boxes[k]);
        boxes[k]->add_event(get_event_update(), this, &kel_utility_addr_page::on_box_update);
    }

    mac_caption = new kel_label(this, 16, entry_text(6));
    place_below(mac_caption, boxes[3]);
    mac = new kel_label(this, 16, "");
    mac->set_pos((int16_t)(boxes[3]->get_x() + 100), mac_caption->get_y());
    cells_.bind_mac(c, mac);
    mac->add_event(get_event_update(), this, &kel_utility_addr_page::on_mac_update);

    apply = text_button(this, entry_text(7));
    place_below(apply, mac_caption);
    apply->add_event(LV_EVENT_CLICKED, this, &kel_utility_addr_page::cb_apply);
    clear = text_button(this, entry_text(8));
    clear->set_pos((int16_t)(utility_right_of(apply) + 20), apply->get_y());
    clear->add_event(LV_EVENT_CLICKED, this, &kel_utility_addr_page::cb_clear);
}

void kel_utility_addr_page::refresh() {
    update_mode();
    update_status();
    on_box_update(nullptr);
    update_mac();
}

void kel_utility_addr_page::update_mode() {
    const int m = cells_.get_mode(net());
    mode->set_selected(m);
    for (kel_ip_box* b : boxes)
        b->set_keyboard_disabled(m != 0);
}

void kel_utility_addr_page::update_status() {
    const int n = entry_choices(1);
    const int s = status_index();
    status->set_text(s < n ? item_texts[s] : "");
}

void kel_utility_addr_page::update_mac() { mac->set_text(cells_.get_mac(net())); }

void kel_utility_addr_page::on_apply() {
    if (mode->get_selected() != 0)
        return;
    std::int32_t mask = 0;
    if (!utility_normalised_mask(boxes[1]->get_text(), &mask)) {
        // Nothing half-applied: the whole static set waits for a mask that reads.
        show_prompt(kPromptInvalidAddress, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    utility_network_control& c = net();
    for (int k = 0; k < 4; ++k)
        cells_.set[k](c, k == 1 ? mask : boxes[k]->get_ip(), true);
    kel_indev_net::instance().apply(cells_.wlan, false);
}

void kel_utility_addr_page::on_clear() {
    for (kel_ip_box* b : boxes)
        b->set_ip(0);
}

void kel_utility_addr_page::cb_mode(kas_event_t*) { cells_.set_mode(net(), (std::uint8_t)mode->get_selected(), true); }
void kel_utility_addr_page::on_mode_update(kas_event_t*) { update_mode(); }
void kel_utility_addr_page::on_status_update(kas_event_t*) { update_status(); }
void kel_utility_addr_page::on_box_update(kas_event_t*) {
    for (int k = 0; k < 4; ++k)
        boxes[k]->set_ip(cells_.get[k](net()));
}
void kel_utility_addr_page::on_mac_update(kas_event_t*) { update_mac(); }
void kel_utility_addr_page::cb_apply(kas_event_t*) { on_apply(); }
void kel_utility_addr_page::cb_clear(kas_event_t*) { on_clear(); }

// ---------------------------------------------------------------------------- LAN

namespace {
using net_ctl = utility_network_control;

// The member M of the network control as a plain function of it.
template <auto M>
struct via;
template <class R, class... A, R (net_ctl::*M)(A...)>
struct via<M> {
    static R call(net_ctl& n, A... a) { return (n.*M)(a...); }
};

const utility_iface_cells kEthCells = {
    false,
    &via<&net_ctl::get_eth_mode>::call,
    &via<&net_ctl::set_eth_mode>::call,
    &via<&net_ctl::bind_eth_mode>::call,
    {&via<&net_ctl::get_eth_ip>::call, &via<&net_ctl::get_eth_mask>::call, &via<&net_ctl::get_eth_gateway>::call,
     &via<&net_ctl::get_eth_dns>::call},
    {&via<&net_ctl::set_eth_ip>::call, &via<&net_ctl::set_eth_mask>::call, &via<&net_ctl::set_eth_gateway>::call,
     &via<&net_ctl::set_eth_dns>::call},
    {&via<&net_ctl::bind_eth_ip>::call, &via<&net_ctl::bind_eth_mask>::call, &via<&net_ctl::bind_eth_gateway>::call,
     &via<&net_ctl::bind_eth_dns>::call},
    &via<&net_ctl::get_eth_mac>::call,
    &via<&net_ctl::bind_eth_mac>::call,
};
const utility_iface_cells kWlanCells = {
    true,
    &via<&net_ctl::get_wlan_mode>::call,
    &via<&net_ctl::set_wlan_mode>::call,
    &via<&net_ctl::bind_wlan_mode>::call,
    {&via<&net_ctl::get_wlan_ip>::call, &via<&net_ctl::get_wlan_mask>::call, &via<&net_ctl::get_wlan_gateway>::call,
     &via<&net_ctl::get_wlan_dns>::call},
    {&via<&net_ctl::set_wlan_ip>::call, &via<&net_ctl::set_wlan_mask>::call, &via<&net_ctl::set_wlan_gateway>::call,
     &via<&net_ctl::set_wlan_dns>::call},
    {&via<&net_ctl::bind_wlan_ip>::call, &via<&net_ctl::bind_wlan_mask>::call, &via<&net_ctl::bind_wlan_gateway>::call,
     &via<&net_ctl::bind_wlan_dns>::call},
    &via<&net_ctl::get_wlan_mac>::call,
    &via<&net_ctl::bind_wlan_mac>::call,
};
} // namespace

const utility_iface_cells& utility_wlan_cells() { return kWlanCells; }

kel_utility_lan_set::kel_utility_lan_set(kel_obj* parent) : kel_utility_addr_page(parent, "LAN_SET", kEthCells) {
    static const keyboard_text_limits kLimits[4] = {
        {nullptr, "192.168.20.1", "255.255.255.255", "0.0.0.0"},
        {nullptr, "255.255.255.0", "255.255.255.255", "0.0.0.0"},
        {nullptr, "192.168.20.1", "255.255.255.1", "0.0.0.1"},
        {nullptr, kUtilityDefaultDns, "255.255.255.255", "0.0.0.0"},
    };
    build(kLimits, 20);
    HotplugCheck::instance().bind(HotplugCheck::NETWORK, status);
    refresh();
}

int kel_utility_lan_set::status_index() { return HotplugCheck::instance().get_network_status() ? 1 : 0; }

// ---------------------------------------------------------------------------- tunnel

kel_utility_frp_set::kel_utility_frp_set(kel_obj* parent) : kel_utility(parent, "FRP_SET", 380, 600) {
    build();
    refresh();
    net().bind_frp_update(this);
    add_event(get_event_update(), this, &kel_utility_frp_set::on_page_update);
}

void kel_utility_frp_set::build() {
    on_off = new kel_switch(this, "FRP", 0);
    on_off->set_pos(30, 50);
    net().bind_frp_switch(on_off);
    on_off->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_frp_set::cb_switch);
    on_off->add_event(get_event_update(), this, &kel_utility_frp_set::on_switch_update);

    static const keyboard_text_limits kServer = {"FRP IP", "192.168.20.1", "255.255.255.255", "192.168.20.1"};
    server = new kel_ip_box(this, &kServer, kAddressWidth, 0);
    place_below(server, on_off);

    kel_obj* above = server;
    for (int k = 0; k < 3; ++k) {
        const keyboard_limits l{kPortKeyboard, entry_text(1 + k), 0, kPortMax, kPortMin};
        ports[k] = new kel_knob_box_num(this, entry_text(1 + k), &l, 0, true);
        ports[k]->set_value_limit(kPortMax, kPortMin);
        place_below(ports[k], above);
        above = ports[k];
    }
    apply = new kel_btn(this);
    apply->set_text(entry_text(4));
    apply->set_img_width((int16_t)(apply->get_text_width() + 20));
    place_below(apply, above);
    apply->add_event(LV_EVENT_CLICKED, this, &kel_utility_frp_set::cb_apply);
}

void kel_utility_frp_set::set_enabled(bool on) {
    server->set_disabled(!on);
    for (kel_knob_box_num* p : ports)
        p->set_disabled(!on);
    apply->set_disabled(!on);
    if (frp_is_running() != on)
        frp_set_enable(on);
}

void kel_utility_frp_set::refresh() {
    const bool on = net().get_frp_switch() != 0;
    on_off->set_checked(on);
    set_enabled(on);
    const FrpConfig cfg = _GetFrpConfig();
    server->set_text(cfg.server_addr.c_str());
    ports[0]->set_value(port_of(cfg.web_port));
    ports[1]->set_value(port_of(cfg.ctrl_port));
    ports[2]->set_value(port_of(cfg.pic_port));
}

void kel_utility_frp_set::on_apply() {
    FrpConfig cfg;
    cfg.server_addr = server->get_text();
    cfg.web_port = std::to_string(ports[0]->get_value());
    cfg.pic_port = std::to_string(ports[2]->get_value());
    cfg.ctrl_port = std::to_string(ports[1]->get_value());
    if (!frp_config_write(cfg))
        show_prompt(kPromptInvalidAddress, 2, PROMPT_LEVEL_AUTO, 5);
}

void kel_utility_frp_set::cb_switch(kas_event_t*) { net().set_frp_switch(on_off->is_checked() ? 1 : 0, true); }
void kel_utility_frp_set::on_switch_update(kas_event_t*) {
    const bool on = net().get_frp_switch() != 0;
    on_off->set_checked(on);
    set_enabled(on);
}
void kel_utility_frp_set::on_page_update(kas_event_t*) { refresh(); }
void kel_utility_frp_set::cb_apply(kas_event_t*) { on_apply(); }
