#pragma once
// A caption with a free-text field (file names and the like); the field's commit is re-sent as
// "keyboard" on the box.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_text_edit;

class kel_label_box : public kel_widget_title {
public:
    kel_label_box(kel_obj* parent, const char* title, uint16_t width, uint8_t layout);

    void set_text(const char* text);
    const char* get_text();
    void set_reject_blank();
    void set_led_enable(bool on);
    void set_kb_max_length(int32_t n);
    void set_edit_pos(int16_t x, int16_t y);
    kel_text_edit* get_edit() { return edit; }

    kel_text_edit* edit = nullptr;
    uint16_t width = 0;
    uint8_t layout = 0;

private:
    void on_field_keyboard(kas_event_t* e);
};
