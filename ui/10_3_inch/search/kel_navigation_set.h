#pragma once
// The "NAVIGATION" window: time or event navigation, play and single steps left and right, the
// play mode and direction. The controls are disabled while the acquisition runs (and playing
// stops) and in event mode while the search is off. Every control shows the navigation cells
// and follows them; the step requests go to the acquisition thread. At most one exists.
// UI thread only.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

#include <cstdint>

class kel_btn;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_widget;

class kel_navigation_set : public kel_window {
public:
    static kel_navigation_set* new_del_instance(kel_obj* parent);
    static kel_navigation_set* instance;

    explicit kel_navigation_set(kel_obj* parent);
    ~kel_navigation_set() override;
    void on_help() override;

    void update_controls();
    void set_collapsed(bool on);
    void navi_key(std::uint32_t key);

    bool collapsed = false;
    kel_btn* collapse_btn = nullptr;
    kel_one_check_box* mode_box = nullptr;
    kel_drop_btn_title* speed_box = nullptr;
    kel_btn* search_btn = nullptr;
    kel_widget* control_block = nullptr;
    kel_widget* play_row = nullptr;
    kel_btn* play_mode_btn = nullptr;
    kel_btn* left_btn = nullptr;
    kel_btn* play_btn = nullptr;
    kel_btn* right_btn = nullptr;
    kel_btn* direction_btn = nullptr;

private:
    void on_instance_delete(kas_event_t*);
    void refresh_mode();
    void cb_collapse(kas_event_t*) { set_collapsed(!collapsed); }
    void cb_mode(kas_event_t*);
    void cb_mode_update(kas_event_t*);
    void cb_speed(kas_event_t*);
    void cb_speed_update(kas_event_t*);
    void cb_search(kas_event_t*);
    void cb_play_mode(kas_event_t*);
    void cb_play_mode_update(kas_event_t*);
    void cb_left(kas_event_t*);
    void cb_play(kas_event_t*);
    void cb_play_update(kas_event_t*);
    void cb_right(kas_event_t*);
    void cb_direction(kas_event_t*);
    void cb_direction_update(kas_event_t*);
    void cb_window_update(kas_event_t*) { controls.request(); }
    void cb_key(kas_event_t* e);

    // Run after the update delivery: it sets "play_status".
    kel_deferred controls{this, [this] { update_controls(); }};
};

// The left and right requests, run on the acquisition thread.
void navigation_request_left();
void navigation_request_right();
