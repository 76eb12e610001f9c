#pragma once
// The replay bar: a small draggable strip with the playback buttons that takes the record
// window's place while recorded frames are reviewed, so that the waveform stays visible. It
// closes itself when the recorded frames go away (a new recording, recording switched off).
#include "data/lvgl_interface/kel_img.h"

class kel_btn;
class kel_label;

class kel_wave_record_minimize : public kel_img {
public:
    // Closes the open bar (null), else opens one on parent; the bar places itself.
    static kel_wave_record_minimize* new_del_instance(kel_obj* parent);
    static kel_wave_record_minimize* instance;

    explicit kel_wave_record_minimize(kel_obj* parent);
    ~kel_wave_record_minimize() override;

    kel_label* replay_label = nullptr;
    kel_btn* mode_btn = nullptr;
    kel_btn* order_btn = nullptr;
    kel_btn* last_btn = nullptr;
    kel_btn* first_btn = nullptr;
    kel_btn* next_btn = nullptr;
    kel_btn* prev_btn = nullptr;
    kel_btn* play_btn = nullptr;
    kel_btn* maximize_btn = nullptr;

private:
    void create_controls();
    void update_replay_label();
    void update_background();
    void close_self();

    void on_instance_delete(kas_event_t*);
    void on_update(kas_event_t*);
    void up_label(kas_event_t*) { update_replay_label(); }
    void up_mode(kas_event_t*);
    void up_order(kas_event_t*);
    void up_play(kas_event_t*);
    void cb_mode(kas_event_t*);
    void cb_order(kas_event_t*);
    void cb_first(kas_event_t*);
    void cb_prev(kas_event_t*);
    void cb_next(kas_event_t*);
    void cb_last(kas_event_t*);
    void cb_play(kas_event_t*);
    void cb_maximize(kas_event_t*);
};
