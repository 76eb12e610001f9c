#pragma once
// The tile of an analog channel: name, impedance, bandwidth limit, coupling, invert, probe
// factor and offset readouts with the scale of the base. A tap switches the channel on and
// selects it; a tap on the selected channel opens its CHANNEL window, and the next closes the
// window and switches the channel off.
#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"

class kel_ch_state_ana : public kel_ch_state_base {
public:
    kel_ch_state_ana(kel_obj* parent, uint8_t channel);
    ~kel_ch_state_ana() override = default;

    void on_click() override { click_handle(); }
    void show_on() override;
    void show_off() override;
    void show_selected() override;
    virtual void reserved() {}

    void click_handle();
    void update_channel();
    void impedance_update();
    void bandwidth_update();
    void coupling_update();
    void reverse_update();
    void probe_update();
    void offset_update();

    uint8_t ana_ch = 0;
    kel_label* impedance_label = nullptr;
    kel_label* bandwidth_label = nullptr;
    kel_label* offset_label = nullptr;
    kel_img* coupling_pic = nullptr;
    kel_label* coupling_label = nullptr;
    kel_img* invert_pic = nullptr;
    kel_label* probe_label = nullptr;
    kel_label* name_label = nullptr;
    // The look shown: "dark" (off), "light" (on) or "focus" (selected).
    const char* look = "focus";

private:
    void create_items();
    void show_readouts(bool shown);
    void picture(const char* look);
    void cb_channel(kas_event_t*) { update_channel(); }
    void cb_impedance(kas_event_t*) { impedance_update(); }
    void cb_bandwidth(kas_event_t*) { bandwidth_update(); }
    void cb_coupling(kas_event_t*) { coupling_update(); }
    void cb_reverse(kas_event_t*) { reverse_update(); }
    void cb_probe(kas_event_t*) { probe_update(); }
    void cb_offset(kas_event_t*) { offset_update(); }
};
