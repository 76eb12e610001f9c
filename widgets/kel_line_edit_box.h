#pragma once
// A caption with a line edit, placed by the layout code (0 caption left, 1 field under it).
#include "data/lvgl_interface/kel_widget_title.h"

class kel_line_edit;

// Places field and caption of a captioned box: 1 puts the field at (0, 24) under the caption;
// 0 puts it at (100, 0) with the caption 100 pixels wide at the left (caption_width false: the
// caption keeps its width); other codes place nothing.
void place_captioned_field(kel_widget_title* box, kel_obj* field, uint8_t layout, bool caption_width = true);

class kel_line_edit_box : public kel_widget_title {
public:
    kel_line_edit_box(kel_obj* parent, const char* title, int16_t width, uint8_t layout);
    void set_text(const char* text);
    const char* get_text();
    void set_led_enable(bool on);

    kel_line_edit* edit = nullptr;
};
