#pragma once
// A captioned path field: a double tap opens the file explorer on the storage folder, and the
// path chosen there replaces the text and tells the owner with LV_EVENT_VALUE_CHANGED.
#include <cstdint>
#include <string>

#include "kel_widget_title.h"

class kel_key_line_edit;

class kel_path_box_basic : public kel_widget_title {
public:
    kel_path_box_basic(kel_obj* parent, const char* title, uint16_t edit_width, uint8_t layout);
    void on_delete(kas_event_t* e) override;

    std::string get_path();
    void set_path(const char* text);
    kel_obj* get_browser() { return browser; }

    uint16_t edit_width = 0;
    uint8_t layout = 0;
    kel_key_line_edit* edit = nullptr;
    kel_obj* browser = nullptr;

private:
    void cb_double_clicked(kas_event_t* e);
    void on_browser_choice(kas_event_t* e);
    void on_browser_deleted(kas_event_t* e);
};
