#pragma once
// The Wi-Fi page of the UTILITY window: address mode and static addresses of the wireless
// interface, its MAC address, the link status and the joined network.
#include "ui/10_3_inch/utility/kel_utility_net_pages.h"

class kel_utility_wifi_set : public kel_utility_addr_page {
public:
    explicit kel_utility_wifi_set(kel_obj* parent);

    // The joined network: title, then name, frequency, signal and link address lines.
    kel_label* info_title = nullptr;
    kel_label* info_captions[4] = {};
    kel_label* info_name = nullptr;
    kel_label* info_frequency = nullptr;
    kel_img* info_signal = nullptr;
    kel_label* info_address = nullptr;

protected:
    int status_index() override;

private:
    void build_info();
    void on_info_update(kas_event_t*);
};
