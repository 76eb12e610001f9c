#pragma once
// The counter settings window "COUNTER": the display switch and mode of the readout being
// edited ("counter_src"), the readout selector, the totalize clear button, the shared refresh
// time and number of effective digits. Every control writes the counter's cells and redraws
// from their "update" events; the switch and the mode selector are rebuilt, bound to the new
// readout's cells, when the edited readout changes. One window at most.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_knob_box;
class kel_one_check_box;
class kel_spinbox_copy_title;
class kel_switch;

class kel_counter_set : public kel_window {
public:
    // Closes the open window (and returns null), or opens one on parent.
    static kel_counter_set* new_del_instance(kel_obj* parent);
    static kel_counter_set* get_instance();

    explicit kel_counter_set(kel_obj* parent);
    ~kel_counter_set() override;
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    void update_all();
    void update_mode();
    void update_refresh_time();
    void update_digits();
    // The switch and the mode selector bound to the cells of the readout in "counter_src".
    void rebuild_readout_controls();

    std::uint8_t readout = 0;
    kel_switch* dis_switch = nullptr;
    kel_drop_btn_title* readout_box = nullptr;
    kel_one_check_box* mode_box = nullptr;
    kel_btn* clear_btn = nullptr;
    kel_spinbox_copy_title* refresh_box = nullptr;
    kel_knob_box* digits_box = nullptr;

private:
    void make_switch();
    void make_mode_box();
    void unbind_readout_controls();
    void cb_dis_switch_changed(kas_event_t* e);
    void cb_dis_switch_update(kas_event_t* e);
    void cb_src_changed(kas_event_t* e);
    void src_update_cb(kas_event_t* e);
    void cb_mode_changed(kas_event_t* e);
    void cb_mode_update(kas_event_t* e);
    void cb_clear(kas_event_t* e);
    void cb_refresh_time(kas_event_t* e);
    void cb_refresh_time_keyboard_input(kas_event_t* e);
    void refresh_time_update_cb(kas_event_t* e);
    void cb_digits(kas_event_t* e);
    void cb_digits_update(kas_event_t* e);

    keyboard_limits refresh_limits;
    char input_text[20] = {};
    int16_t switch_x = 0, switch_y = 0, mode_x = 0, mode_y = 0;
};
