#pragma once
// A caption with a keyboard line edit; the field's commit is re-sent as "keyboard" on the box.
#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_key_line_edit;

class kel_key_line_edit_title : public kel_widget_title {
public:
    // out_buf: the owner's 10-byte result buffer.
    kel_key_line_edit_title(kel_obj* parent, const keyboard_limits* lim, char* out_buf, uint16_t width,
                            uint8_t layout);
    void set_text(const char* text);
    const char* get_text();

    uint16_t width = 0;
    uint8_t layout = 0;
    kel_key_line_edit* edit = nullptr;
    const keyboard_limits* limits = nullptr;
    char* out_buf = nullptr;

private:
    void on_field_keyboard(kas_event_t* e);
};
