#pragma once
// The "ANALYZE_RESULT" window: the report's file type, name and folder, and the button that
// asks the analysis worker for a report of the last result. One window at most, toggled by
// new_del_instance.
#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_label_box;
class kel_path_box;
class kel_widget;

class kel_analyze_res_save : public kel_window {
public:
    // Closes the open window (null), or builds one centred on the main screen.
    static kel_analyze_res_save* new_del_instance(kel_obj* parent);
    static kel_analyze_res_save* instance();

    void update_path();
    void update_name();
    void on_save_click();
    void on_close() override;

    kel_widget* content = nullptr;
    kel_drop_btn_title* file_type = nullptr;
    kel_label_box* file_name = nullptr;
    kel_path_box* folder = nullptr;
    kel_btn* save_btn = nullptr;

private:
    kel_analyze_res_save();
    void cb_type(kas_event_t*);
    void cb_type_update(kas_event_t*);
    void cb_name(kas_event_t*);
    void cb_name_update(kas_event_t*) { update_name(); }
    void cb_folder(kas_event_t*);
    void cb_folder_update(kas_event_t*) { update_path(); }
    void cb_save(kas_event_t*) { on_save_click(); }
    void cb_deleted(kas_event_t*);
};

// A typed report name that would leave its folder or is no legal file name.
bool report_name_leaves_folder(const char* name);
