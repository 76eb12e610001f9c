#pragma once
// The window that reads a parameter file into the selected analyzer: a file picker, the file
// type (".csv") and Load. Closing it returns to the timing-analysis window.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_path_box;
class kel_widget;

class kel_analyze_param_import : public kel_window {
public:
    static kel_analyze_param_import* open(kel_obj* parent, int type);
    static kel_analyze_param_import* instance();
    static void close_open();

    void update_path();
    void on_load_click();
    void back_to_analysis();

    kel_widget* content = nullptr;
    kel_path_box* path = nullptr;
    kel_drop_btn_title* file_type = nullptr;
    kel_btn* load_btn = nullptr;
    int16_t type = 0;

private:
    kel_analyze_param_import(kel_obj* parent, int type);
    void on_close() override;
    void cb_path_changed(kas_event_t*);
    void cb_path_update(kas_event_t*) { update_path(); }
    void cb_load(kas_event_t*) { on_load_click(); }
    void cb_deleted(kas_event_t*);
    bool returning = false;
};
