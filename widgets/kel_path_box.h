#pragma once
// The captioned path field of the save, export, import and recall pages: the caption to the
// left (layout 0) or above (layout 1) a kel_path_edit. It shows display paths and answers the
// real path behind the shown one; a path chosen in the field's explorer comes as
// LV_EVENT_VALUE_CHANGED on the box.
#include <cstdint>
#include <string>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_path_edit;

class kel_path_box : public kel_widget_title {
public:
    kel_path_box(kel_obj* parent, const char* caption, uint16_t width, uint32_t type_mask, uint8_t layout);

    void set_edit_mode(uint8_t mode);
    void set_file_type(uint32_t mask);
    std::string get_path();
    void set_text(const char* text);
    std::string get_edit_text();
    kel_path_edit* get_edit() { return edit; }

    uint16_t width = 0;
    uint8_t layout = 0;
    kel_path_edit* edit = nullptr;

private:
    void cb_edit_changed(kas_event_t*);
};
