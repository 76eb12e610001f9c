#pragma once
// The DISPLAY window: drawing style, persistence and its handling while stopped, grid, grid,
// waveform and backlight brightness, window transparency and colour grading. Every control is
// bound to its setting, so changes from remote commands show at once. At most one is open.
#include <vector>

#include "widgets/kel_window.h"

class kel_one_check_box;
class kel_drop_btn_title;
class kel_checkbox;
class kel_slider;
class kel_switch;

class kel_display : public kel_window {
public:
    // Closes the open window, else opens one on parent; the window or null.
    static kel_display* new_del_instance(kel_obj* parent);
    ~kel_display() override;

    void update_all();
    void on_help() override;
    // The list forgets the window as soon as its object goes, before the deferred destruction.
    void on_delete(kas_event_t* e) override;

    kel_one_check_box* wave_type = nullptr;
    kel_drop_btn_title* afterglow = nullptr;
    kel_checkbox* stop_afterglow = nullptr;
    kel_one_check_box* grid_type = nullptr;
    kel_slider* grid_birght = nullptr;
    kel_slider* wave_birght = nullptr;
    kel_slider* bg_birght = nullptr;
    kel_slider* win_opa = nullptr;
    kel_switch* color_temper = nullptr;

private:
    explicit kel_display(kel_obj* parent);
    void create_widgets();
    void cb_update(kas_event_t*) { update_all(); }
    void cb_wave_type(kas_event_t*);
    void cb_afterglow(kas_event_t*);
    void cb_stop_afterglow(kas_event_t*);
    void cb_grid_type(kas_event_t*);
    void cb_grid_birght(kas_event_t*);
    void cb_wave_birght(kas_event_t*);
    void cb_bg_birght(kas_event_t*);
    void cb_win_opa(kas_event_t*);
    void cb_win_color_temp(kas_event_t*);
};

// The open DISPLAY window (at most one).
std::vector<kel_display*>& display_windows();
