#pragma once
// The setup load page (SETTING_LOAD): a .set file and Load, which asks the setup loader through
// the request cell and closes the storage window.
#include "widgets/kel_page.h"

class kel_btn;
class kel_drop_btn_title;
class kel_sto_path_box;

class kel_setting_load : public kel_page {
public:
    explicit kel_setting_load(kel_obj* parent);
    void on_load(kas_event_t*);

    kel_drop_btn_title* type = nullptr;
    kel_sto_path_box* file = nullptr;
    kel_btn* load_btn = nullptr;
};
