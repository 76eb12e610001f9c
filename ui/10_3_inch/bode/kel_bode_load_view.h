#pragma once
// The window "BODE_LOAD": a settings file chosen in the storage (a .csv file) and loaded through
// the controller, which reports the outcome itself; the window closes after a load either way.
// One window at most.
#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_path_box;

class kel_bode_load_view : public kel_window {
public:
    // Closes the open window (null), or builds one centred on parent.
    static kel_bode_load_view* new_del_instance(kel_obj* parent);
    static kel_bode_load_view* get_instance();
    ~kel_bode_load_view() override;
    void on_help() override;

    kel_drop_btn_title* type_box = nullptr;
    kel_path_box* path_box = nullptr;
    kel_btn* load_btn = nullptr;

private:
    explicit kel_bode_load_view(kel_obj* parent);
    void show_file();
    void cb_deleted(kas_event_t*);
    void cb_path(kas_event_t*);
    void cb_load(kas_event_t*);
    void up_path(kas_event_t*) { show_file(); }
};
