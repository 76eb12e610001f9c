#include "widgets/kel_text_key_edit.h"

#include "widgets/keyboard_text.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_soft_keyboard_num.h"

kel_text_key_edit::kel_text_key_edit(kel_obj* parent, const keyboard_text_limits* lim, int16_t width)
    : kel_key_line_edit(parent, width) {
    led_enable = 0;
    title_text = new char[kLimitTextSize]();
    def_buf = new char[kLimitTextSize]();
    max_buf = new char[kLimitTextSize]();
    min_buf = new char[kLimitTextSize]();
    out_buf = new char[kTextEditResultSize]();
    out_len = (uint8_t)kTextEditResultSize;
    const char* texts[4] = {lim ? lim->title : nullptr, lim ? lim->def_text : nullptr, lim ? lim->max_text : nullptr,
                            lim ? lim->min_text : nullptr};
    set_text_limits(texts);
    add_event(get_event_gesture(), this, &kel_text_key_edit::cb_open_keyboard);
}

kel_text_key_edit::~kel_text_key_edit() {
    close_keyboard();
    delete[] title_text;
    delete[] def_buf;
    delete[] max_buf;
    delete[] min_buf;
    delete[] out_buf;
    out_buf = nullptr;
}

void kel_text_key_edit::set_text_limits(const char* texts[4]) {
    char* bufs[4] = {title_text, def_buf, max_buf, min_buf};
    for (int i = 0; i < 4; i++)
        copy_text_bounded(bufs[i], kLimitTextSize, texts && texts[i] ? texts[i] : "");
    text_limits = {title_text, def_buf, max_buf, min_buf};
}

void kel_text_key_edit::edit_focus_handle() { select_whole_text(); }
void kel_text_key_edit::edit_unfocus_handle() { select_text(0, 0); }

void kel_text_key_edit::open_keyboard() {
    if (keyboard) {
        keyboard->center();
    } else {
        auto* w = new kel_soft_keyboard_num(gScreen(), text_limits, out_buf, (uint8_t)kTextEditResultSize);
        track_keyboard(w, get_event_record(this, &kel_text_key_edit::cb_keyboard_done));
    }
    keyboard->set_input_text(get_text());
}

void kel_text_key_edit::cb_open_keyboard(kas_event_t* e) {
    if (keyboard_disabled || gesture_kind(e) != kGestureDoubleTap)
        return;
    open_keyboard();
}

void kel_text_key_edit::cb_keyboard_done(kas_event_t*) {
    send_event(get_event_keyboard(), nullptr);
    close_keyboard();
}
