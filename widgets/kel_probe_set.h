#pragma once
// The PROBE_SET window of one analog channel: the LED switch and the key function of an active
// probe, bound to the channel's probe cells, and four probe information lines.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_drop_btn_title;
class kel_label;
class kel_switch;

class kel_probe_set : public kel_window {
public:
    kel_probe_set(kel_obj* parent, std::uint8_t channel);
    ~kel_probe_set() override;

    std::uint8_t channel = 0;
    kel_switch* led_switch = nullptr;
    kel_drop_btn_title* key_function = nullptr;
    kel_label* info_caption[4] = {};
    kel_label* info_value[4] = {};

private:
    void cb_led_changed(kas_event_t*);
    void cb_led_update(kas_event_t*);
    void cb_key_changed(kas_event_t*);
    void cb_key_update(kas_event_t*);
    void cb_probe_state(kas_event_t*);
    void cb_deleted(kas_event_t*);
};

// Opens the window for channel 0..3 centred on parent, or closes the open one (null then).
kel_probe_set* probe_set_toggle(kel_obj* parent, std::uint8_t channel);
kel_probe_set* probe_set_instance();
