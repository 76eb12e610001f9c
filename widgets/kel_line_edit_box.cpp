#include "widgets/kel_line_edit_box.h"

#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit.h"
#include "toolkit/lvgl.h"

void place_captioned_field(kel_widget_title* box, kel_obj* field, uint8_t layout, bool caption_width) {
    if (!field || !field->obj)
        return;
    if (layout == 1) {
        lv_obj_align(field->obj, LV_ALIGN_TOP_LEFT, 0, 24);
    } else if (layout == 0) {
        field->set_pos(100, 0);
        kel_label* t = box->get_title_label();
        if (t && t->obj) {
            lv_obj_align(t->obj, LV_ALIGN_LEFT_MID, 0, 0);
            if (caption_width) {
                t->set_width(100);
                // A caption that breaks into two lines in its 100 pixels takes a smaller font,
                // so that both lines fit beside a field one line high ("Steady output V").
                if (t->get_text_width() > 98)
                    t->set_font_size(14);
            }
        }
    }
}

kel_line_edit_box::kel_line_edit_box(kel_obj* parent, const char* title, int16_t width, uint8_t layout)
    : kel_widget_title(parent, title) {
    edit = new kel_line_edit(this, width);
    place_captioned_field(this, edit, layout);
}

void kel_line_edit_box::set_text(const char* text) { edit->set_text(text); }
const char* kel_line_edit_box::get_text() { return edit->get_text(); }
void kel_line_edit_box::set_led_enable(bool on) { edit->led_enable = on ? 1 : 0; }
