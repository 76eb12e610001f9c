#include "widgets/kel_soft_keyboard_base.h"

#include <cstring>

#include "widgets/keyboard_text.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_input_textarea.h"
#include "data/lvgl_interface/kel_backdrop.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

kel_soft_keyboard_base::kel_soft_keyboard_base(kel_obj* parent, const char* title, char* out, uint8_t size)
    : kel_window(gScreen(), kWindowTitleHeight, kKeyboardMenu, true, true, true), out_text(out), out_size(size) {
    set_size(340, 360);
    // The owner's title; without one the section's title stays.
    if (title) {
        set_title(title);
        set_title_fixed(true);
    }
    if (out_text && out_size)
        std::memset(out_text, 0, out_size);
    place_keyboard_window(this, parent);
    entry = new kel_input_textarea(background, "");
    entry->stretch(kEntryWidth, kEntryHeight);
    entry->set_pos(15, 15);
    enable_title_drag();
    center();
    set_outside_close(true);
}

void kel_soft_keyboard_base::on_help() {
    if (get_help_services().open_help)
        get_help_services().open_help("PARA_SET");
}

void kel_soft_keyboard_base::set_input_text(const char* text) {
    if (!text)
        return;
    entry->set_text(text);
    entry->select_all(true);
}

void kel_soft_keyboard_base::set_input_text_before_dot(const char* text) {
    if (!text)
        return;
    entry->set_text_cursor_suffix(text);
    entry->select_before_dot(true);
}

void kel_soft_keyboard_base::get_input_text(char* dst, size_t size) {
    if (dst)
        entry->get_text(dst, size);
}

void kel_soft_keyboard_base::set_max_length(int32_t n) { entry->set_max_length(n); }

void kel_soft_keyboard_base::select_input(bool on) { entry->select_all(on); }

void kel_soft_keyboard_base::write_out(const char* text) { copy_text_bounded(out_text, out_size, text); }

bool kel_soft_keyboard_base::send_keyboard() { return send_event(get_event_keyboard(), nullptr) == LV_RES_OK; }

void place_keyboard_window(kel_window* w, kel_obj* parent) {
    if (parent) {
        w->set_parent(parent);
        return;
    }
    kel_obj* bw = make_top_backdrop(0);
    bw->clear_flag(LV_OBJ_FLAG_GESTURE_BUBBLE);
    w->add_flag(LV_OBJ_FLAG_WIDGET_1);
    w->set_parent(bw);
}
