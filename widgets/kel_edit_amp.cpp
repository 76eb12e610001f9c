#include "widgets/kel_edit_amp.h"

#include "base/console_log.h"
#include "widgets/keyboard_text.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_soft_keyboard_amp.h"
#include "toolkit/lvgl.h"

kel_edit_amp::kel_edit_amp(kel_obj* parent, const char* t, int16_t width) : kel_line_edit(parent, width) {
    copy_text_bounded(title, sizeof title, t);
    add_event(get_event_gesture(), this, &kel_edit_amp::cb_double_clicked);
}

kel_edit_amp::~kel_edit_amp() { close_keyboard(); }


void kel_edit_amp::edit_focus_handle() { select_whole_text(); }
void kel_edit_amp::edit_unfocus_handle() { select_text(0, 0); }

void kel_edit_amp::close_keyboard() { close_tracked(keyboard); }

void kel_edit_amp::cb_double_clicked(kas_event_t* e) {
    DEBUG_PRINT("cb_double_clicked\n");
    if (gesture_kind(e) != kGestureDoubleTap)
        return;
    if (keyboard) {
        keyboard->center(); // one window: the open one comes back with the field's text
    } else {
        keyboard = new kel_soft_keyboard_amp(nullptr, title, out_buf, (uint8_t)sizeof out_buf);
        keyboard->center();
        keyboard->add_event(get_event_keyboard(), this, &kel_edit_amp::cb_keyboard_done);
        keyboard->add_event(LV_EVENT_DELETE, this, &kel_edit_amp::cb_keyboard_deleted);
    }
    keyboard->set_value_text(get_text());
}

void kel_edit_amp::cb_keyboard_deleted(kas_event_t*) { keyboard = nullptr; }

// Only a commit tells the owner: knob keys on the field are no commit.
void kel_edit_amp::cb_keyboard_done(kas_event_t*) {
    if (keyboard) {
        set_text(out_buf);
        close_keyboard();
    }
    send_event(get_event_keyboard(), nullptr);
}
