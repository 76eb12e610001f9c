#pragma once
// Tab 0 of the Bode window: the analysis switch, sweep mode and range, the channels at the
// input and the output of the device under test, and the generator's load, offset and
// amplitudes (one fixed amplitude, or one per frequency decade). Every widget shows one
// analysis cell and writes through the controller; the settings are locked while the analysis
// runs. Section "BODE".
#include "widgets/keyboard_limits.h"
#include "widgets/kel_page.h"

class kel_bode_amp_box;
class kel_btn;
class kel_drop_btn_title;
class kel_knob_box_num;
class kel_one_check_box;
class kel_spinbox_copy_title;
class kel_switch;

class kel_bode_basic_set : public kel_page {
public:
    explicit kel_bode_basic_set(kel_obj* parent);
    ~kel_bode_basic_set() override;

    kel_widget* content = nullptr;
    kel_switch* on_switch = nullptr;
    kel_one_check_box* mode_box = nullptr;
    kel_one_check_box* scan_mode_box = nullptr;
    kel_drop_btn_title* dut_in = nullptr;
    kel_drop_btn_title* dut_out = nullptr;
    kel_spinbox_copy_title* start_freq = nullptr;
    kel_spinbox_copy_title* end_freq = nullptr;
    kel_knob_box_num* points = nullptr;
    kel_one_check_box* load_box = nullptr;
    kel_one_check_box* amp_mode_box = nullptr;
    kel_spinbox_copy_title* offset = nullptr;
    kel_spinbox_copy_title* fixed_amp = nullptr;
    kel_widget* amp_panel = nullptr;
    kel_bode_amp_box* amp_boxes[8] = {};
    kel_btn* diagram_btn = nullptr;

    keyboard_limits start_limits, end_limits, points_limits, offset_limits, fixed_limits;

    // Fixed box shown for one amplitude, the per-decade panel for per-decade amplitudes.
    void amp_visibility();
    void load_update();

private:
    void cb_switch(kas_event_t*);
    void cb_mode(kas_event_t*);
    void cb_scan_mode(kas_event_t*);
    void cb_dut_in(kas_event_t*);
    void cb_dut_out(kas_event_t*);
    void cb_start(kas_event_t* e);
    void cb_end(kas_event_t* e);
    void cb_points(kas_event_t*);
    void cb_load(kas_event_t*);
    void cb_amp_mode(kas_event_t*);
    void cb_offset(kas_event_t* e);
    void cb_fixed(kas_event_t* e);
    void cb_diagram(kas_event_t*);
    void up_switch(kas_event_t*);
    void up_mode(kas_event_t*);
    void up_scan_mode(kas_event_t*);
    void up_dut_in(kas_event_t*);
    void up_dut_out(kas_event_t*);
    void up_start(kas_event_t*);
    void up_end(kas_event_t*);
    void up_points(kas_event_t*);
    void up_load(kas_event_t*) { load_update(); }
    void up_amp_mode(kas_event_t*);
    void up_offset(kas_event_t*);
    void up_fixed(kas_event_t*);

    char start_input_[50] = {}, end_input_[50] = {}, offset_input_[50] = {}, fixed_input_[50] = {};
};
