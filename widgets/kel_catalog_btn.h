#pragma once
// One folder row of the folder tree: an unfold arrow (folders with sub-folders), a folder icon
// and the name. A click on the arrow tells the owner with LV_EVENT_VALUE_CHANGED.
#include <string>

#include "data/lvgl_interface/kel_btn.h"

class kel_label;

class kel_catalog_btn : public kel_btn {
public:
    kel_catalog_btn(kel_obj* parent, const char* path, const char* name, bool has_children, bool expanded);

    std::string get_path() const { return path; }
    std::string get_name() const { return name; }

    std::string path;
    std::string name;
    kel_label* name_label = nullptr;
    kel_img* expand_icon = nullptr;
    kel_img* folder_icon = nullptr;
    bool has_children = false;
    bool expanded = false;

private:
    void on_expand_click(kas_event_t* e);
};
