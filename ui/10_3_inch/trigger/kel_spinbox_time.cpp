#include "ui/10_3_inch/trigger/kel_spinbox_time.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_counts.h"

namespace {
constexpr uint8_t kTimeSpinKind = 2; // the spin format's time units
constexpr int kTimeKeyboard = 0;
constexpr short kUnitSecond = 1;
constexpr short kMultipleNano = 1;
} // namespace

double parse_time_text_ns(const char* text) {
    if (!text)
        return 0;
    Assistant a;
    a.set_value(0, kUnitSecond, kMultipleNano);
    return a.parse_value(text, (int)std::strlen(text));
}

kel_spinbox_time::kel_spinbox_time(kel_obj* parent, const char* caption, int16_t width, uint8_t digits,
                                   int8_t highest, int8_t lowest, double period_ns)
    : kel_spinbox_copy_title(parent, caption, width, digits, highest, lowest, kTimeSpinKind, 0),
      count_period_ns(period_ns > 0 ? period_ns : 1) {
    input_limits.type = kTimeKeyboard;
    input_limits.title = caption;
    input_limits.def_value = 0;
    input_limits.min_value = 0;
    input_limits.max_value = count_period_ns * 1e10;
    enable_keyboard_input(input_limits, input_text, sizeof input_text);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_spinbox_time::cb_change_value);
    add_event(get_event_keyboard(), this, &kel_spinbox_time::cb_keyboard_input);
}

void kel_spinbox_time::set_time_range(std::int64_t max, std::int64_t min) {
    max_count = max;
    min_count = min;
    input_limits.min_value = input_limits.def_value = (double)min * count_period_ns / 1e9;
    input_limits.max_value = (double)max * count_period_ns / 1e9;
    set_input_limits(input_limits);
}

std::int64_t kel_spinbox_time::clamp(std::int64_t c) const {
    return std::max(min_count, std::min(max_count, c));
}

void kel_spinbox_time::show(bool reselect) {
    const double seconds = get_time_seconds();
    if (reselect)
        set_value(seconds);
    else
        set_value_quiet(seconds);
}

void kel_spinbox_time::set_time_width(std::int64_t c) {
    count = clamp(c);
    show(false);
}

void kel_spinbox_time::set_time_width_update(std::int64_t c) {
    count = clamp(c);
    show(true);
}

void kel_spinbox_time::set_time_seconds(double seconds) {
    set_time_width((std::int64_t)trigger_counts_exact(seconds * 1e9 / count_period_ns));
}

double kel_spinbox_time::get_time_seconds() const { return (double)count * count_period_ns / 1e9; }

void kel_spinbox_time::cb_change_value(kas_event_t*) {
    const std::int64_t step = trigger_digit_step(get_sel_bit(), count_period_ns);
    // The field has already moved its own number by one unit of the digit: the count decides
    // what it shows. Only the two knob directions exist; anything else leaves the count.
    switch (get_step_dir()) {
    case 1: count = count > max_count - step ? max_count : count + step; break;
    case 0: count = count < min_count + step ? min_count : count - step; break;
    default: break;
    }
    set_time_width(count);
}

void kel_spinbox_time::cb_keyboard_input(kas_event_t*) {
    const double counts = parse_time_text_ns(input_text) / count_period_ns;
    std::int64_t c;
    if (!(counts > (double)min_count))
        c = min_count;
    else if (counts >= (double)max_count)
        c = max_count;
    else
        c = (std::int64_t)trigger_counts_exact(counts);
    set_time_width(c);
}
