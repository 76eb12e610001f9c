#pragma once
// The tile of a math channel in the bottom bar: name, scale (with the expression's unit), a
// one-line summary of the operation, and a warning when an expression does not compile or
// uses a filter-type math channel. It is shown only while its channel is on, and it re-applies
// the channel's filter cut-offs (kept in hertz) whenever its timebase changes. A tap opens
// "MATH_SET" for the channel, or, on the selected channel with the window open, closes it and
// switches the channel off.
#include <cstdint>

#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"

class kel_label;

class kel_ch_state_math : public kel_ch_state_base {
public:
    kel_ch_state_math(kel_obj* parent, uint8_t channel);

    void on_click() override { click_handle(); }
    void show_on() override;
    void show_off() override;
    void show_selected() override;
    void update_scale_text() override;

    void click_handle();
    void refresh();
    void update_src_valid();
    void reapply_filter_freqs();

    uint8_t channel = 4;
    kel_label* name_label = nullptr;
    kel_label* valid_label = nullptr;
    kel_label* opt_label = nullptr;
    kel_label* timebase_observer = nullptr;

private:
    void on_update(kas_event_t*) { refresh(); }
    void on_valid_update(kas_event_t*) { update_src_valid(); }
    void on_timebase_update(kas_event_t*) { reapply_filter_freqs(); }
    void picture(const char* name);
    bool ready = false;
};
