#include "widgets/kel_knob_box_num.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {
constexpr size_t kTextBufSize = 20;
}

kel_knob_box_num::kel_knob_box_num(kel_obj* parent, const char* title, const keyboard_limits* lim, uint8_t layout,
                                   bool bind)
    : kel_knob_box(parent, title, layout) {
    text_buf = new char[kTextBufSize]();
    limits.title = text_buf;
    if (lim)
        copy_limits(*lim);
    if (bind && lim) {
        add_event(LV_EVENT_VALUE_CHANGED, this, &kel_knob_box_num::value_changed_handle);
        add_event(get_event_keyboard(), this, &kel_knob_box_num::cb_keyboard_input);
        enable_keyboard_input(*lim, result_buf, sizeof result_buf);
    }
}

kel_knob_box_num::~kel_knob_box_num() {
    delete[] text_buf;
    text_buf = nullptr;
}

void kel_knob_box_num::copy_limits(const keyboard_limits& l) {
    limits.type = l.type;
    limits.def_value = l.def_value;
    limits.max_value = l.max_value;
    limits.min_value = l.min_value;
    max_value = (int)l.max_value;
    min_value = (int)l.min_value;
    def_value = (int)l.def_value;
}

void kel_knob_box_num::show() {
    char buf[kTextBufSize];
    std::snprintf(buf, sizeof buf, "%d", cur_value);
    set_text(buf);
}

void kel_knob_box_num::value_changed_handle(kas_event_t*) {
    const uint32_t key = active_keypad_key();
    if (event_value == kStepUp && key != 0)
        cur_value++;
    else if (event_value == kStepDown && key != 0)
        cur_value--;
    else if (event_value == kPressed)
        cur_value = def_value;
    // The maximum wins when the limits are crossed.
    if (cur_value > max_value)
        cur_value = max_value;
    if (cur_value < min_value)
        cur_value = min_value;
    if (cur_value > max_value)
        cur_value = max_value;
    show();
}

void kel_knob_box_num::cb_keyboard_input(kas_event_t*) {
    Assistant a;
    a.set_value(0, UNIT_NONE, 4);
    const double v = a.parse_value(result_buf, (int)std::strlen(result_buf));
    cur_value = (int)std::ceil(v);
    show();
}

void kel_knob_box_num::set_value(int v) {
    cur_value = v;
    if (cur_value < min_value)
        cur_value = min_value;
    else if (cur_value > max_value)
        cur_value = max_value;
    show();
}

void kel_knob_box_num::set_value_limit(int max, int min) {
    max_value = max;
    min_value = min;
    if (cur_value < min_value)
        cur_value = min_value;
    else if (cur_value > max_value)
        cur_value = max_value;
    show();
    set_input_range(max_value, min_value);
}

void kel_knob_box_num::set_range(const keyboard_limits& l) {
    copy_limits(l);
    set_input_limits(l);
}
