#pragma once
// The plain captioned path field: a key line edit whose double tap opens the file chooser at the
// root of "Local" (every file type listed). A path chosen there replaces the field's text and is
// told as LV_EVENT_VALUE_CHANGED on the box; closing the chooser without a choice changes nothing.
#include <cstdint>
#include <string>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_key_line_edit;
class kel_window;

class kel_path_box_basic : public kel_widget_title {
public:
    kel_path_box_basic(kel_obj* parent, const char* title, uint16_t edit_width, uint8_t layout);

    // An open chooser goes with the box: it must not report into a box that is gone.
    void on_delete(kas_event_t* e) override;

    std::string get_path();
    void set_path(const char* text);

    uint16_t edit_width = 0;
    uint8_t layout = 0;
    kel_key_line_edit* edit = nullptr;
    kel_window* browser = nullptr;

private:
    void cb_double_clicked(kas_event_t* e);
    void on_browser_ready(kas_event_t* e);
    void on_browser_deleted(kas_event_t* e);
};
