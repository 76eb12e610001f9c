#pragma once
// The HORIZON window: time per division, YT or XY with the XY channel pair, expansion
// reference, roll, zoom, fine timebase and the delay of the selected channel. Every control
// is bound to the timebase cells it shows. At most one is open.
#include <vector>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_window.h"

class kel_add_sub_box;
class kel_one_check_box;
class kel_drop_btn_title;
class kel_knob_box;
class kel_horiz_delay;
class kel_switch;
class kel_timebase_fine;

class kel_horiz_set_view : public kel_window {
public:
    static kel_horiz_set_view* new_del_instance(kel_obj* parent);
    ~kel_horiz_set_view() override;
    void on_delete(kas_event_t* e) override;
    void on_help() override;

    void update_scale_box();
    void update_timebase_mode();
    void update_xy_source();
    void update_extend_mode();
    void update_roll();
    void update_zoom();

    // The handlers' work, for the value each control reports.
    void cb_horiz_scale_dir(int direction);
    void cb_scale_input_value(double seconds);
    void cb_timebase_mode_index(int index);
    void cb_extend_mode_index(int index);
    void cb_xy_source_index(int index);
    void cb_roll_index(int index);
    void cb_zoom_state(bool on);

    kel_add_sub_box* scale_box = nullptr;
    kel_one_check_box* timebase_mode = nullptr;
    kel_drop_btn_title* extend_mode = nullptr;
    kel_drop_btn_title* xy_pair = nullptr;
    kel_one_check_box* roll = nullptr;
    kel_knob_box* roll_threshold = nullptr;
    kel_horiz_delay* delay = nullptr;
    kel_switch* zoom = nullptr;
    kel_timebase_fine* fine = nullptr;
    keyboard_limits scale_limits{0, nullptr, 0.001, 1000, 2e-9};
    char scale_input[32] = {};

private:
    explicit kel_horiz_set_view(kel_obj* parent);
    void create_widgets();
    void cb_horiz_scale(kas_event_t*);
    void cb_scale_input(kas_event_t*);
    void cb_timebase_mode(kas_event_t*);
    void cb_extend_mode(kas_event_t*);
    void cb_xy_source(kas_event_t*);
    void cb_roll(kas_event_t*);
    void cb_zoom(kas_event_t*);
    void on_scale_update(kas_event_t*) { update_scale_box(); }
    void on_mode_update(kas_event_t*) { update_timebase_mode(); }
    void on_extend_update(kas_event_t*) { update_extend_mode(); }
    void on_roll_update(kas_event_t*) { update_roll(); }
    void on_zoom_update(kas_event_t*) { update_zoom(); }
};

// The XY channel pairs of the pair list (analog channel ids).
struct xy_pair_row {
    int x, y;
};
inline constexpr xy_pair_row kXyPairs[6] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// The open HORIZON window (at most one).
std::vector<kel_horiz_set_view*>& horiz_windows();
