#include "widgets/kel_text_edit.h"

#include <cctype>
#include <cstring>

#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kPromptNameEmpty = 88;
constexpr size_t kZeroed = 56;

bool blank(const char* t) {
    for (; t && *t; t++)
        if (!std::isspace((unsigned char)*t))
            return false;
    return true;
}
} // namespace

kel_text_edit::kel_text_edit(kel_obj* parent, const char* t, int16_t w)
    : kel_line_edit(parent, w), title(t ? t : ""), width(w) {
    out_buf = new char[kTextEditBuffer];
    std::memset(out_buf, 0, kZeroed);
    led_enable = 0;
    if (label && label->obj) {
        lv_obj_set_width(label->obj, (lv_coord_t)(w - 10));
        lv_label_set_long_mode(label->obj, LV_LABEL_LONG_SCROLL);
    }
    add_event(get_event_gesture(), this, &kel_text_edit::cb_open_keyboard);
}

kel_text_edit::~kel_text_edit() {
    close_keyboard();
    delete[] out_buf;
}


void kel_text_edit::edit_focus_handle() { select_whole_text(); }
void kel_text_edit::edit_unfocus_handle() { select_text(0, 0); }

void kel_text_edit::close_keyboard() { close_tracked(keyboard); }

void kel_text_edit::cb_open_keyboard(kas_event_t* e) {
    if (gesture_kind(e) != kGestureDoubleTap)
        return;
    if (keyboard) {
        keyboard->center(); // one window: the open one comes back with the field's text
    } else {
        keyboard = new kel_soft_keyboard_full(gScreen_top(), title.c_str(), out_buf, kTextEditKeyboardSize);
        keyboard->set_max_length(kb_max_length);
        keyboard->center();
        keyboard->add_event(get_event_keyboard(), this, &kel_text_edit::cb_keyboard_done);
        keyboard->add_event(LV_EVENT_DELETE, this, &kel_text_edit::cb_keyboard_deleted);
    }
    keyboard->set_input_text(get_text());
}

void kel_text_edit::cb_keyboard_deleted(kas_event_t*) { keyboard = nullptr; }

void kel_text_edit::cb_keyboard_done(kas_event_t*) {
    if (!keyboard)
        return;
    if (reject_blank && blank(out_buf)) {
        show_prompt(kPromptNameEmpty, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    set_text(out_buf);
    close_keyboard();
    send_event(get_event_keyboard(), nullptr);
}
