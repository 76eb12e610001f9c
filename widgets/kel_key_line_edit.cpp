#include "widgets/kel_key_line_edit.h"

#include <cstring>

#include "base/console_log.h"
#include "board/api/input_records.h"
#include "widgets/keyboard_text.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_soft_keyboard_amp.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "toolkit/lvgl.h"

namespace {

constexpr int kNoKeyboard = -1;
// Keyboard kind -> unit of the unit keyboard; kinds 5 and 7 have windows of their own, kinds
// without an entry (8, 18 and above) open nothing.
constexpr int16_t kKindUnits[] = {1, 2, 3, 10, 9, kNoKeyboard, 31, UNIT_NONE, kNoKeyboard,
                                  27, 4, 32, 17, 18, 0, 16, 12, 31};
constexpr int kKindCount = (int)(sizeof kKindUnits / sizeof *kKindUnits);

} // namespace

int gesture_kind(kas_event_t* e) {
    const auto* g = e ? static_cast<const GestureEvent*>(lv_event_get_param(e)) : nullptr;
    return g ? g->type : 0;
}

kel_key_line_edit::kel_key_line_edit(kel_obj* parent, int16_t width) : kel_line_edit(parent, width) {
    title_buf = new char[kKeyboardTitleSize]();
    limits.title = title_buf;
}

kel_key_line_edit::~kel_key_line_edit() {
    close_keyboard();
    delete[] title_buf;
    title_buf = nullptr;
}


void kel_key_line_edit::copy_title(const char* title) {
    if (title)
        copy_text_bounded(title_buf, kKeyboardTitleSize, title);
    limits.title = title_buf;
}

void kel_key_line_edit::enable_keyboard_input(const keyboard_limits& lim, char* buf, uint8_t len) {
    limits.type = lim.type;
    copy_title(lim.title);
    if (lim.type != kKeyboardKindAmp) {
        limits.def_value = lim.def_value;
        limits.max_value = lim.max_value;
        limits.min_value = lim.min_value;
        DEBUG_PRINT("max_value = %lf \r\n", limits.max_value);
        DEBUG_PRINT("min_value = %lf \r\n", limits.min_value);
        DEBUG_PRINT("def_value = %lf \r\n", limits.def_value);
    }
    out_buf = buf;
    out_len = len;
    add_event(get_event_gesture(), this, &kel_key_line_edit::cb_open_keyboard);
}

void kel_key_line_edit::set_input_limits(const keyboard_limits& lim) {
    copy_title(lim.title);
    limits.type = lim.type;
    limits.def_value = lim.def_value;
    limits.max_value = lim.max_value;
    limits.min_value = lim.min_value;
}

void kel_key_line_edit::get_input_limits(keyboard_limits* out) {
    if (!out)
        return;
    out->type = limits.type;
    out->def_value = limits.def_value;
    out->max_value = limits.max_value;
    out->min_value = limits.min_value;
}

void kel_key_line_edit::close_keyboard() { close_tracked(keyboard); }

void kel_key_line_edit::track_keyboard(kel_soft_keyboard_base* w, kel_event_record* done) {
    keyboard = w;
    w->center();
    w->add_event_record(get_event_keyboard(), done);
    w->add_event_record(LV_EVENT_DELETE, get_event_record(this, &kel_key_line_edit::cb_keyboard_deleted));
}

void kel_key_line_edit::cb_keyboard_deleted(kas_event_t*) { keyboard = nullptr; }

void kel_key_line_edit::cb_open_keyboard(kas_event_t* e) {
    if (gesture_kind(e) == kGestureDoubleTap) {
        if (keyboard) {
            keyboard->center(); // one window: the open one comes back with the field's text
        } else {
            kel_soft_keyboard_base* w = nullptr;
            const int kind = limits.type;
            if (force_unit) {
                w = new kel_soft_keyboard_unit(gScreen(), limits, out_buf, out_len, (int16_t)input_unit);
            } else if (kind == kKeyboardKindAmp) {
                w = new kel_soft_keyboard_amp(gScreen(), title_buf, out_buf, out_len);
            } else if (kind == kKeyboardKindNumber) {
                input_unit = UNIT_NONE;
                w = new kel_soft_keyboard_num(gScreen(), limits, out_buf, out_len, UNIT_NONE);
            } else if (kind >= 0 && kind < kKindCount && kKindUnits[kind] != kNoKeyboard) {
                input_unit = (uint16_t)kKindUnits[kind];
                w = new kel_soft_keyboard_unit(gScreen(), limits, out_buf, out_len, (int16_t)input_unit);
            }
            if (w)
                track_keyboard(w, get_event_record(this, &kel_key_line_edit::cb_keyboard_done));
        }
    }
    if (keyboard)
        keyboard->set_value_text(get_text());
}

void kel_key_line_edit::cb_keyboard_done(kas_event_t*) {
    // A text that is no value of the field's unit keeps the old value and tells nobody.
    bool committed = true;
    if (limits.type != kKeyboardKindAmp) {
        double v = 0;
        committed = parse_typed_value(out_buf, (int16_t)input_unit, &v);
        if (committed)
            input_value = v;
    }
    if (committed)
        send_event(get_event_keyboard(), nullptr);
    close_keyboard();
}
