#pragma once
// The record window "WAVE_RECORD": recording on or off, start and stop, the recording settings,
// the playback range and the playback buttons. It keeps no record state of its own: every
// control shows the record cells through RecordControl and is bound to them, so a change from
// the replay bar, a remote command or the recording handler reaches it as an update event.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_window.h"

class kel_bar;
class kel_btn;
class kel_btn_title;
class kel_knob_box_num;
class kel_label;
class kel_spinbox_time;
class kel_switch;

class kel_wave_record_set_view : public kel_window {
public:
    // Closes the open window (null), else opens one centred on parent.
    static kel_wave_record_set_view* new_del_instance(kel_obj* parent);
    static kel_wave_record_set_view* instance;

    explicit kel_wave_record_set_view(kel_obj* parent);
    ~kel_wave_record_set_view() override;
    void on_help() override;

    // User entries, as the controls' events deliver them (public for the tests' simulated input).
    void enter_start(std::int64_t v);
    void enter_end(std::int64_t v);
    void enter_current(std::int64_t v);
    void drag_play_bar(int b);
    void enter_target(std::int64_t v);

    kel_switch* record_switch = nullptr;
    kel_switch* fast_switch = nullptr;
    kel_label* record_label = nullptr;
    kel_bar* record_bar = nullptr;
    kel_btn* start_btn = nullptr;
    kel_label* count_label = nullptr;
    kel_knob_box_num* target_box = nullptr;
    kel_knob_box_num* max_box = nullptr;
    kel_spinbox_time* record_interval_box = nullptr;
    kel_btn_title* end_prompt_btn = nullptr;
    kel_knob_box_num* current_box = nullptr;
    kel_spinbox_time* play_interval_box = nullptr;
    kel_bar* play_bar = nullptr;
    kel_knob_box_num* start_box = nullptr;
    kel_knob_box_num* end_box = nullptr;
    kel_btn* mode_btn = nullptr;
    kel_btn* order_btn = nullptr;
    kel_btn* last_btn = nullptr;
    kel_btn* first_btn = nullptr;
    kel_btn* next_btn = nullptr;
    kel_btn* prev_btn = nullptr;
    kel_btn* play_btn = nullptr;
    kel_btn* minimize_btn = nullptr;

    keyboard_limits target_limits, max_limits, current_limits, start_limits, end_limits;

private:
    void create_controls();
    void refresh_all();
    void bind_cells();
    void on_instance_delete(kas_event_t*);

    void update_record_switch();
    void update_start_btn();
    void update_record_count();
    void update_record_bar();
    void update_target();
    void update_max_frames();
    void update_current_box();
    void update_play_bar();
    void update_start_box(bool with_input_range);
    void update_end_box();
    void update_play_btn();

    void up_record_switch(kas_event_t*) { update_record_switch(); }
    void up_start_btn(kas_event_t*) { update_start_btn(); }
    void up_count(kas_event_t*);
    void up_fast(kas_event_t*);
    void up_target(kas_event_t*) { update_target(); }
    void up_max(kas_event_t*) { update_max_frames(); }
    void up_record_interval(kas_event_t*);
    void up_end_prompt(kas_event_t*);
    void show_end_prompt();
    void up_current(kas_event_t*) { update_current_box(); }
    void up_play_interval(kas_event_t*);
    void up_play_bar(kas_event_t*) { update_play_bar(); }
    void up_start_box(kas_event_t*) { update_start_box(true); }
    void up_end_box(kas_event_t*) { update_end_box(); }
    void up_mode(kas_event_t*);
    void up_order(kas_event_t*);
    void up_play_btn(kas_event_t*) { update_play_btn(); }

    void cb_record_switch(kas_event_t*);
    void cb_fast_switch(kas_event_t*);
    void cb_start(kas_event_t*);
    void cb_target(kas_event_t*);
    void cb_record_interval(kas_event_t*);
    void cb_end_prompt(kas_event_t*);
    void cb_play_interval(kas_event_t*);
    void cb_current(kas_event_t*);
    void cb_start_box(kas_event_t*);
    void cb_end_box(kas_event_t*);
    void cb_play_bar(kas_event_t*);
    void cb_mode(kas_event_t*);
    void cb_order(kas_event_t*);
    void cb_first(kas_event_t*);
    void cb_prev(kas_event_t*);
    void cb_next(kas_event_t*);
    void cb_last(kas_event_t*);
    void cb_play(kas_event_t*);
    void cb_minimize(kas_event_t*);
};

// The play button's rule, the same in the window and the replay bar: with frames it plays or
// pauses, otherwise it unchecks itself.
void record_play_button(kel_btn* btn);
// RecordState 2, 3 or 4: frames are available.
bool record_frames_available();
