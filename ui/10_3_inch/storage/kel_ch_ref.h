#pragma once
// The tile of a reference channel (REFA..REFD, ids 8..11) in the bottom bar: its name and scale,
// shown only while the reference is on, lit in the channel's colour. A tap switches an off
// reference on; on the selected reference it opens the REF window, or closes it and switches
// the reference off; on another reference it selects it and shows it in the REF window.
#include <cstdint>

#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"

class kel_label;

class kel_ch_ref : public kel_ch_state_base {
public:
    kel_ch_ref(kel_obj* parent, const char* label_text, uint8_t channel);

    void on_click() override { click_handle(); }
    void show_on() override { show_active(); }
    void show_off() override { show_inactive(); }
    void show_selected() override { show_focused(); }

    void click_handle();
    void show_active();
    void show_inactive();
    void show_focused();
    void update_channel();

    kel_label* label = nullptr;
    uint8_t channel = 8;

private:
    void on_update(kas_event_t*) { update_channel(); }
    void picture(const char* name);
};
