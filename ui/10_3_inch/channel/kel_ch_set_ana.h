#pragma once
// The CHANNEL window: every setting of one analog channel, with a row of channel buttons that
// shows another channel (the content is rebuilt for it). At most one is open.
#include <cstdint>
#include <vector>

#include "widgets/kel_window.h"

class kel_one_check_btns;
class kel_widget;
class kel_ch_switch;
class kel_ch_reverse;
class kel_ch_fine;
class kel_ch_scale;
class kel_ch_offset;
class kel_ch_topo;
class kel_ch_impedance;
class kel_ch_coupling;
class kel_ch_bw_mul;
class kel_ch_unit;
class kel_ch_probe_mul;
class kel_ch_label_en;
class kel_ch_label;
class kel_ch_hid;

class kel_ch_set_ana : public kel_window {
public:
    // The open window, whatever channel is asked for; otherwise a new one for the channel.
    static kel_ch_set_ana* get_instance(kel_obj* parent, int channel);
    // The open window, or null.
    static kel_ch_set_ana* open_instance();

    kel_ch_set_ana(kel_obj* parent, int channel);
    ~kel_ch_set_ana() override;

    void select_channel(int channel);
    void update_probe_state();
    void on_help() override { show_help(); }
    void show_help();

    int channel = 0;
    kel_widget* content = nullptr;
    kel_one_check_btns* channel_change = nullptr;
    kel_ch_switch* ch_switch = nullptr;
    kel_ch_reverse* reverse = nullptr;
    kel_ch_fine* fine = nullptr;
    kel_ch_scale* scale = nullptr;
    kel_ch_offset* offset = nullptr;
    kel_ch_topo* topo = nullptr;
    kel_ch_impedance* impedance = nullptr;
    kel_ch_coupling* coupling = nullptr;
    kel_ch_bw_mul* bandwidth = nullptr;
    kel_ch_unit* unit = nullptr;
    kel_ch_probe_mul* probe = nullptr;
    kel_ch_label_en* label_en = nullptr;
    kel_ch_label* label = nullptr;
    kel_ch_hid* hide = nullptr;

private:
    void build_content();
    void set_channel_img();
    void cb_channel_btn(kas_event_t*);
    void cb_row_deleted(kas_event_t*);
    void cb_probe_state(kas_event_t*) { update_probe_state(); }
    int bound_probe_channel = -1;
};

// The open CHANNEL window (at most one).
std::vector<kel_ch_set_ana*>& channel_windows();
