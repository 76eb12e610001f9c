#pragma once
// The window "BODE_DISP_SET", opened from the plot: the gain and phase trace switches, the
// gain and phase scales and centres, the displayed frequency span and the button that takes
// the scales found by the last sweep. A gain-only analysis ("bode_mode" not 0, as it is when the
// window opens) shows no phase row. One window at most.
#include "widgets/keyboard_limits.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_spinbox_copy_title;
class kel_switch;

class kel_bode_display_set : public kel_window {
public:
    // Closes the open window (null), or builds one centred on the main screen.
    static kel_bode_display_set* new_del_instance(kel_obj* parent);
    static kel_bode_display_set* get_instance();
    ~kel_bode_display_set() override;
    void on_help() override;

    // Every widget from its cell, then the rows placed for the analysis mode.
    void refresh();

    kel_switch* gain_switch = nullptr;
    kel_spinbox_copy_title* gain_scale = nullptr;
    kel_spinbox_copy_title* gain_offset = nullptr;
    kel_switch* phase_switch = nullptr;
    kel_spinbox_copy_title* phase_scale = nullptr;
    kel_spinbox_copy_title* phase_offset = nullptr;
    kel_spinbox_copy_title* disp_start = nullptr;
    kel_spinbox_copy_title* disp_end = nullptr;
    kel_btn* auto_btn = nullptr;

private:
    kel_bode_display_set();
    // Scale or span box k (gain scale, gain centre, phase scale, phase centre, span start, end).
    kel_spinbox_copy_title* make_box(int k, int16_t x, int16_t y);
    void cb_deleted(kas_event_t*);
    void cb_gain_switch(kas_event_t*);
    void cb_phase_switch(kas_event_t*);
    void cb_box(kas_event_t* e);
    void cb_auto(kas_event_t*);
    void up_any(kas_event_t*) { refresh(); }

    keyboard_limits limits_[6];
    char input_[6][50] = {};
};
