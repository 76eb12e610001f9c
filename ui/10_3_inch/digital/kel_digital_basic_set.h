#pragma once
// The basic page of the digital channels window: analyzer and byte switches, the current
// channel, groups, the 16-channel matrix with its presets, wave size, sort order and the delay
// calibration.
#include <cstdint>

#include "widgets/kel_page.h"

class kel_checkbox;
class kel_drop_btn_title;
class kel_matrix_btns;
class kel_spinbox_time;
class kel_switch;

class kel_digital_basic_set : public kel_page {
public:
    explicit kel_digital_basic_set(kel_obj* parent);
    ~kel_digital_basic_set() override;

    // Every control from its cell; the switch and group refresh and the option rule follow.
    void refresh_page();
    // The channel matrix from the channel cells, then the wave-size option rule.
    void refresh_matrix();
    void refresh_switches_and_groups();
    void refresh_wave_options();
    // A press of preset button 0..7.
    void apply_preset(int button);

    kel_switch* la_switch = nullptr;
    kel_drop_btn_title* current_channel = nullptr;
    kel_switch* h8_switch = nullptr;
    kel_switch* l8_switch = nullptr;
    kel_matrix_btns* channel_matrix = nullptr;
    kel_matrix_btns* preset_matrix = nullptr;
    int last_group = -1;
    kel_checkbox* groups[4] = {};
    kel_drop_btn_title* wave_size = nullptr;
    kel_switch* sort_switch = nullptr;
    kel_spinbox_time* delay = nullptr;
    bool wave_large_enabled = true;  // item 2 of the wave-size list offered

private:
    void cb_la_switch(kas_event_t*);
    void cb_la_update(kas_event_t*);
    void cb_current_channel(kas_event_t*);
    void cb_current_update(kas_event_t*);
    void cb_h8(kas_event_t*);
    void cb_l8(kas_event_t*);
    void cb_byte_update(kas_event_t*);
    void cb_group(kas_event_t* e);
    void cb_group_update(kas_event_t*) { refresh_page(); }
    void cb_matrix(kas_event_t*);
    void cb_matrix_update(kas_event_t*) { refresh_matrix(); }
    void cb_preset(kas_event_t*);
    void cb_wave_size(kas_event_t*);
    void cb_wave_update(kas_event_t*);
    void cb_sort(kas_event_t*);
    void cb_sort_update(kas_event_t*);
    void cb_delay(kas_event_t*);
    void cb_delay_update(kas_event_t*);
    void after_channel_change();
};
