#pragma once
// The screen-image save page: format, colour mode, header strip, colour inversion, folder,
// name, naming rule and Save. Save closes the storage window before the picture is taken.
#include "widgets/kel_page.h"

class kel_btn;
class kel_sto_choice;
class kel_sto_name_box;
class kel_sto_path_box;
class kel_sto_switch;

class kel_img_save : public kel_page {
public:
    explicit kel_img_save(kel_obj* parent);
    void on_save(kas_event_t*);
    // The folder box lists the pictures of the chosen format beside the folders.
    void apply_folder_filter();

    kel_sto_choice* format = nullptr;
    kel_sto_choice* color = nullptr;
    kel_sto_switch* header = nullptr;
    kel_sto_switch* invert = nullptr;
    kel_sto_path_box* folder = nullptr;
    kel_sto_name_box* name = nullptr;
    kel_sto_choice* suffix = nullptr;
    kel_btn* save_btn = nullptr;
};
