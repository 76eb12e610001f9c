#include "widgets/kel_knob_box_unit.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {

constexpr int kTextSize = 20;
constexpr uint16_t kUnitSeconds = 1;
constexpr uint16_t kMultipleNano = 1;

double parse_in(const char* text, uint16_t unit, uint16_t multiple) {
    Assistant a;
    a.set_value(0, (short)unit, (short)multiple);
    return text ? a.parse_value(text, (int)std::strlen(text)) : 0;
}

} // namespace

kel_knob_box_unit::kel_knob_box_unit(kel_obj* parent, const char* title, const keyboard_limits* lim, uint16_t u,
                                     uint16_t m, uint8_t layout)
    : kel_knob_box(parent, title, layout), unit(u), multiple(m) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_knob_box_unit::value_changed_handle);
    add_event(get_event_keyboard(), this, &kel_knob_box_unit::cb_keyboard_input);
    const keyboard_limits l = lim ? *lim : keyboard_limits{};
    max_value = get_value_with_custom_multi(l.max_value);
    min_value = get_value_with_custom_multi(l.min_value);
    def_value = get_value_with_custom_multi(l.def_value);
    enable_keyboard_input(l, result_buf, sizeof result_buf);
}

int kel_knob_box_unit::get_value_muti() const {
    if (cur_value < 1e3)
        return 0;
    if (cur_value < 1e6)
        return 1;
    if (cur_value < 1e9)
        return 2;
    return 0;
}

void kel_knob_box_unit::show_stepped() {
    Assistant a;
    a.set_value(cur_value, (short)unit, (short)multiple);
    char buf[kTextSize];
    a.LogicValueToStr(buf, sizeof buf, 2, 6, true);
    set_text(buf);
}

void kel_knob_box_unit::step_and_show(double step, bool stepping) {
    // Only a knob key acts: an event that an owner (or the keyboard commit of the unit-key box)
    // sends to refresh the text carries none, and must not repeat the last knob action.
    if (stepping && event_value == kStepDown)
        cur_value -= step;
    else if (stepping && event_value == kStepUp)
        cur_value += step;
    else if (stepping && event_value == kPressed)
        cur_value = 0;
    if (cur_value < min_value)
        cur_value = min_value;
    else if (cur_value > max_value)
        cur_value = max_value;
    show_stepped();
}

void kel_knob_box_unit::value_changed_handle(kas_event_t*) {
    const bool stepping = active_keypad_key() != 0;
    const double step = (cur_value < 1e3 || cur_value >= 1e9) ? 1.0 : 0.1 * std::pow(1000.0, get_value_muti());
    step_and_show(step, stepping);
}

void kel_knob_box_unit::cb_keyboard_input(kas_event_t*) {
    cur_value = parse_in(result_buf, unit, multiple);
    set_text(result_buf);
}

void kel_knob_box_unit::set_value(double x) {
    cur_value = x;
    Assistant a;
    a.set_value(x, (short)unit, (short)multiple);
    char buf[kTextSize];
    a.LogicValueToStr(buf, sizeof buf, 3, 7, false);
    set_text(buf);
}

double kel_knob_box_unit::get_value() { return parse_in(get_text(), unit, multiple); }

double kel_knob_box_unit::get_value_with_custom_multi(double x) {
    Assistant a;
    a.set_value(x, (short)unit, MULTIPLE_UNITY);
    char buf[kTextSize];
    a.LogicValueToStr(buf, sizeof buf, 2, 6, true);
    return parse_in(buf, unit, multiple);
}

kel_knob_box_time::kel_knob_box_time(kel_obj* parent, const char* title, const keyboard_limits* limits,
                                     uint8_t layout)
    : kel_knob_box_unit(parent, title, limits, kUnitSeconds, kMultipleNano, layout) {}

kel_knob_box_unit_key::kel_knob_box_unit_key(kel_obj* parent, const char* title, const keyboard_limits* limits,
                                             uint16_t u, uint16_t m, uint8_t layout)
    : kel_knob_box_unit(parent, title, limits, u, m, layout) {}

void kel_knob_box_unit_key::cb_keyboard_input(kas_event_t*) {
    const double v = parse_in(result_buf, unit, multiple);
    set_value(v);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}
