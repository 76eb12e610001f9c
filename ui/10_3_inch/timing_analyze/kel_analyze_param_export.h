#pragma once
// The window that writes the selected analyzer's parameter file: folder, file type (always
// ".csv") and name, with Save and Cancel. Closing it returns to the timing-analysis window.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_label_box;
class kel_path_box;
class kel_widget;

class kel_analyze_param_export : public kel_window {
public:
    // The open window, if any, is replaced: one at a time.
    static kel_analyze_param_export* open(kel_obj* parent, int type);
    static kel_analyze_param_export* instance();
    static void close_open();

    void update_path();
    void update_name();
    void on_save_click();
    // Closes the window and opens the timing-analysis window again.
    void back_to_analysis();

    kel_widget* content = nullptr;
    kel_path_box* path = nullptr;
    kel_drop_btn_title* file_type = nullptr;
    kel_label_box* name = nullptr;
    kel_btn* save_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    int16_t type = 0;

private:
    kel_analyze_param_export(kel_obj* parent, int type);
    void on_close() override;
    void cb_path_changed(kas_event_t*);
    void cb_path_update(kas_event_t*) { update_path(); }
    void cb_name(kas_event_t*);
    void cb_name_update(kas_event_t*) { update_name(); }
    void cb_save(kas_event_t*) { on_save_click(); }
    void cb_cancel(kas_event_t*) { back_to_analysis(); }
    void cb_deleted(kas_event_t*);
    bool returning = false;
};
