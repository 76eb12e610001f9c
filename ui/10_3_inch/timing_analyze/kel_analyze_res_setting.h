#pragma once
// The report fields of the timing analysis laid out as a page: file type, name and folder,
// each bound to its controller cell.
#include "widgets/kel_page.h"

class kel_drop_btn_title;
class kel_label_box;
class kel_path_box;

class kel_analyze_res_setting : public kel_page {
public:
    explicit kel_analyze_res_setting(kel_obj* parent);

    kel_drop_btn_title* file_type = nullptr;
    kel_label_box* file_name = nullptr;
    kel_path_box* folder = nullptr;

private:
    void cb_type(kas_event_t*);
    void cb_type_update(kas_event_t*);
    void cb_name(kas_event_t*);
    void cb_name_update(kas_event_t*);
    void cb_folder(kas_event_t*);
    void cb_folder_update(kas_event_t*);
};
