#pragma once
// The voltmeter settings window "DVM": display switch and reading kind of the readout being
// edited ("dvm_src"), the readout selector, refresh time, the limit test (condition, upper and
// lower limit in the channel's unit) with its beep and AUX output pulse (width, polarity).
// Every control writes the voltmeter's cells and redraws from their "update" events; the
// limit boxes follow the edited readout's mode (keyboard minimum) and channel unit. One window
// at most.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_window.h"

class kel_drop_btn_title;
class kel_label;
class kel_one_check_box;
class kel_spinbox_copy_title;
class kel_switch;

class kel_dvm_set : public kel_window {
public:
    static kel_dvm_set* new_del_instance(kel_obj* parent);
    static kel_dvm_set* get_instance();

    explicit kel_dvm_set(kel_obj* parent);
    ~kel_dvm_set() override;
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    void update_all();
    void update_limit_condition();
    void update_limit_units();
    void rebuild_readout_controls();

    // The display type of the limit boxes for a channel unit code.
    static std::uint8_t limit_unit_kind(int unit);

    std::uint8_t readout = 0;
    kel_switch* dis_switch = nullptr;
    kel_drop_btn_title* readout_box = nullptr;
    kel_one_check_box* mode_box = nullptr;
    kel_spinbox_copy_title* refresh_box = nullptr;
    kel_switch* aux_switch = nullptr;
    kel_spinbox_copy_title* width_box = nullptr;
    kel_switch* beep_switch = nullptr;
    kel_drop_btn_title* polarity_box = nullptr;
    kel_drop_btn_title* condition_box = nullptr;
    kel_spinbox_copy_title* upper_box = nullptr;
    kel_spinbox_copy_title* lower_box = nullptr;
    kel_label* watcher = nullptr;
    keyboard_limits refresh_limits, upper_limits, lower_limits, width_limits;

private:
    void make_switch();
    void make_mode_box();
    kel_spinbox_copy_title* make_box(int entry, std::uint8_t digits, int8_t max_bit, int8_t min_bit, std::uint8_t kind,
                                     keyboard_limits& limits, char* buffer, const char* cell);
    void refresh_values();

    void cb_dis_switch(kas_event_t* e);
    void cb_src(kas_event_t* e);
    void cb_src_update(kas_event_t* e);
    void cb_mode(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void cb_refresh_keyboard(kas_event_t* e);
    void cb_beep(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_upper(kas_event_t* e);
    void cb_upper_keyboard(kas_event_t* e);
    void cb_lower(kas_event_t* e);
    void cb_lower_keyboard(kas_event_t* e);
    void cb_aux(kas_event_t* e);
    void cb_width(kas_event_t* e);
    void cb_width_keyboard(kas_event_t* e);
    void cb_polarity(kas_event_t* e);
    void cb_update(kas_event_t* e);
    void cb_watcher(kas_event_t* e);

    char refresh_text[20] = {}, upper_text[20] = {}, lower_text[20] = {}, width_text[20] = {};
    int16_t switch_x = 0, switch_y = 0, mode_x = 0, mode_y = 0;
    std::uint8_t watched_mode = 0;
};
