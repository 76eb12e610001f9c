#include "widgets/kel_path_edit.h"

#include "widgets/file_chooser.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_window.h"
#include "toolkit/lvgl.h"

kel_path_edit::kel_path_edit(kel_obj* parent, const char*, int16_t width, uint32_t mask)
    : kel_line_edit(parent, width), type_mask(mask) {
    led_enable = 0;
    lv_obj_set_style_bg_color(label->obj, lv_color_hex(0x3399FF), LV_PART_SELECTED);
    lv_obj_set_style_bg_opa(label->obj, LV_OPA_COVER, LV_PART_SELECTED);
    add_event(get_event_gesture(), this, &kel_path_edit::open_explorer);
    add_event(get_event_update(), this, &kel_path_edit::cb_update);
    label->set_width((int16_t)(width - 20));
    lv_label_set_long_mode(label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
}

void kel_path_edit::close_keyboard() { close_tracked(explorer); }

void kel_path_edit::edit_focus_handle() { select_whole_text(); }
void kel_path_edit::edit_unfocus_handle() { select_text(0, 0); }

void kel_path_edit::open_explorer(kas_event_t* e) {
    if (gesture_kind(e) != kGestureDoubleTap)
        return;
    // A second tap while browsing starts over: one explorer per field, never a lost one.
    close_tracked(explorer);
    // Opened at the shown folder (folder mode) or at the shown file.
    const char* shown = get_text();
    explorer = open_file_chooser({type_mask, browse_mode != 0, std::string(shown ? shown : "")});
    if (!explorer)
        return;
    explorer->center();
    explorer->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_path_edit::cb_path_changed);
    explorer->add_event(LV_EVENT_DELETE, this, &kel_path_edit::cb_explorer_deleted);
}

void kel_path_edit::cb_path_changed(kas_event_t*) {
    if (!explorer)
        return;
    const std::string path = file_chooser_choice(explorer);
    set_text(path.c_str());
    close_tracked(explorer);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}
