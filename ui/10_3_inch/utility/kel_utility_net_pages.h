#pragma once
// The wired network (LAN) and reverse-tunnel pages of the UTILITY window, both over the
// network settings cells.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "ui/10_3_inch/utility/kel_utility.h"

class kel_btn;
class kel_ip_box;
class kel_knob_box_num;
class kel_label;
class kel_one_check_box;
class kel_switch;
class utility_network_control;

// The "Def" key of the DNS boxes offers a public resolver.
inline constexpr const char* kUtilityDefaultDns = "8.8.8.8";

// Contiguous mask with as many one bits as the dotted text has (first octet in the lowest
// byte); false for a text with an empty or non-numeric part.
bool utility_normalised_mask(const char* text, std::int32_t* mask);

// The cells of one interface, as the address pages reach them: plain functions of the
// network control (a table of them reads the same in every build, as a table of member
// function pointers to a class this header only declares does not under the checkers).
struct utility_iface_cells {
    using net = utility_network_control;
    bool wlan;
    std::uint8_t (*get_mode)(net&);
    bool (*set_mode)(net&, std::uint8_t, bool);
    int (*bind_mode)(net&, kel_obj*);
    // Address, mask, gateway, DNS.
    std::int32_t (*get[4])(net&);
    bool (*set[4])(net&, std::int32_t, bool);
    int (*bind[4])(net&, kel_obj*);
    const char* (*get_mac)(net&);
    int (*bind_mac)(net&, kel_obj*);
};

// An interface's address page: mode (static or DHCP), link status, the four static addresses
// stored on Apply only, the MAC address. The status's source is the derived page's.
class kel_utility_addr_page : public kel_utility {
public:
    void update_mode();
    void update_status();
    void update_mac();
    void on_apply();
    void on_clear();

    kel_one_check_box* mode = nullptr;
    kel_label* status_caption = nullptr;
    kel_label* status = nullptr;
    // Address, mask, gateway, DNS.
    kel_ip_box* boxes[4] = {};
    kel_label* mac_caption = nullptr;
    kel_label* mac = nullptr;
    kel_btn* apply = nullptr;
    kel_btn* clear = nullptr;

protected:
    kel_utility_addr_page(kel_obj* parent, const char* section, const utility_iface_cells& cells);
    // Builds the controls; status_gap: pixels between the mode box and the status caption.
    void build(const keyboard_text_limits (&limits)[4], int status_gap);
    void refresh();
    virtual int status_index() = 0;

private:
    void cb_mode(kas_event_t*);
    void on_mode_update(kas_event_t*);
    void on_status_update(kas_event_t*);
    void on_box_update(kas_event_t*);
    void on_mac_update(kas_event_t*);
    void cb_apply(kas_event_t*);
    void cb_clear(kas_event_t*);
    const utility_iface_cells& cells_;
    keyboard_text_limits limits_[4] = {};  // the boxes keep pointers to them
};

// The Wi-Fi interface's cells.
const utility_iface_cells& utility_wlan_cells();

class kel_utility_lan_set : public kel_utility_addr_page {
public:
    explicit kel_utility_lan_set(kel_obj* parent);

protected:
    int status_index() override;
};

class kel_utility_frp_set : public kel_utility {
public:
    explicit kel_utility_frp_set(kel_obj* parent);

    void refresh();
    void set_enabled(bool on);
    void on_apply();

    kel_switch* on_off = nullptr;
    kel_ip_box* server = nullptr;
    // Web, control and picture ports, top to bottom.
    kel_knob_box_num* ports[3] = {};
    kel_btn* apply = nullptr;

private:
    void build();
    void cb_switch(kas_event_t*);
    void on_switch_update(kas_event_t*);
    void on_page_update(kas_event_t*);
    void cb_apply(kas_event_t*);
};
