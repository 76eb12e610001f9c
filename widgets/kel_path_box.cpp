#include "widgets/kel_path_box.h"

#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_path_edit.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"

kel_path_box::kel_path_box(kel_obj* parent, const char* caption, uint16_t w, uint32_t mask, uint8_t lay)
    : kel_widget_title(parent, caption), width(w), layout(lay) {
    edit = new kel_path_edit(this, caption, (int16_t)width, 0x8000000);
    if (layout == 1) {
        edit->set_pos(0, 24);
    } else if (layout == 0) {
        edit->set_pos(100, 0);
        lv_obj_align(title->obj, LV_ALIGN_LEFT_MID, 0, 0);
        title->set_width(100);
    }
    edit->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_path_box::cb_edit_changed);
    edit->type_mask = mask;
}

void kel_path_box::cb_edit_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
void kel_path_box::set_edit_mode(uint8_t mode) { edit->browse_mode = mode; }
void kel_path_box::set_file_type(uint32_t mask) { edit->type_mask = mask; }
std::string kel_path_box::get_path() { return edit->get_text(); }
void kel_path_box::set_text(const char* text) { edit->set_text(text ? text : ""); }
std::string kel_path_box::get_edit_text() { return display_path_to_real(get_path()); }
