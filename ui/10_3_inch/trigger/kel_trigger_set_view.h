#pragma once
// The TRIGGER window: type list, force button, sweep mode, holdoff, noise reject and trigger
// sensitivity, with the settings view of the current trigger type in its middle band. The
// band follows the trigger type cell: every update of it, whoever wrote it, selects the type in
// the list and builds that type's view afresh. One window at a time; new_del_instance toggles.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_img;
class kel_obj_sample;
class kel_drop_btn_title;
class kel_btn;
class kel_one_check_box;
class kel_trigger_conf_base;
class kel_spinbox_time;
class kel_switch;
class kel_slider;
class kel_checkbox;

class kel_trigger_set_view : public kel_window {
public:
    explicit kel_trigger_set_view(kel_obj* parent);
    ~kel_trigger_set_view() override;

    // Closes the open window (null) or opens one on parent, centred (the new window).
    static kel_trigger_set_view* new_del_instance(kel_obj* parent);
    static kel_trigger_set_view* instance();

    void create();
    // The view factory: the current view goes, the list's type gets its view (none above 26).
    void update_trigger_view();
    void on_help() override;

    kel_img* upper_line = nullptr;
    kel_img* lower_line = nullptr;
    kel_obj_sample* view_cont = nullptr;
    kel_drop_btn_title* type_list = nullptr;
    kel_btn* force_btn = nullptr;
    kel_one_check_box* sweep_box = nullptr;
    kel_trigger_conf_base* current_view = nullptr;
    kel_spinbox_time* holdoff_box = nullptr;
    kel_switch* noise_switch = nullptr;
    kel_slider* sensitivity_slider = nullptr;
    kel_checkbox* sensitivity_check = nullptr;

private:
    void cb_deleted(kas_event_t* e);
    void cb_trigger_type(kas_event_t* e);
    void cb_type_refresh(kas_event_t* e);
    void cb_trigger_force(kas_event_t* e);
    void cb_trigger_mode(kas_event_t* e);
    void cb_mode_refresh(kas_event_t* e);
    void cb_holdoff(kas_event_t* e);
    void cb_holdoff_refresh(kas_event_t* e);
    void cb_trigger_noise_restrain(kas_event_t* e);
    void cb_noise_refresh(kas_event_t* e);
    void cb_sensitive_en(kas_event_t* e);
    void cb_sensitive_en_refresh(kas_event_t* e);
    void cb_sensitive(kas_event_t* e);
    void cb_sensitive_refresh(kas_event_t* e);
    void build_type_list();
    void show_slider();
    kel_deferred rebuild_step{this, [this] {
        if (obj)
            update_trigger_view();
    }};
};

struct trigger_dock_links;
// The main waveform window's trigger overlays (the slew-rate badge, the region-trigger zones)
// and the trigger area a drawn rectangle is handed to, filled whole.
trigger_dock_links trigger_dock_program_links();

// The window's place in the rest of the screen: the slew-rate badge on the main waveform and
// the TRIGGER window behind the front-panel TMENu key. Once at start-up, after the main
// screen's own links and before the screen is built.
void connect_trigger_ui();
// The trigger family's part of the main screen (the T button's window), filled whole
// (connect_trigger_ui puts it in place).
struct trigger_screen_parts;
trigger_screen_parts trigger_main_screen_parts();
