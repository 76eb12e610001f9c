#pragma once
// The setup save page (SETTING_SAVE): folder, name and naming rule of a setup file, and Save,
// which asks the setup saver through the request cell.
#include "widgets/kel_page.h"

class kel_btn;
class kel_drop_btn_title;
class kel_sto_choice;
class kel_sto_name_box;
class kel_sto_path_box;

class kel_setting_save : public kel_page {
public:
    explicit kel_setting_save(kel_obj* parent);
    void on_save(kas_event_t*);

    kel_drop_btn_title* type = nullptr;
    kel_sto_path_box* folder = nullptr;
    kel_sto_name_box* name = nullptr;
    kel_sto_choice* rule = nullptr;
    kel_btn* save_btn = nullptr;
};
