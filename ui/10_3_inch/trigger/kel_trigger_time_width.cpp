#include "ui/10_3_inch/trigger/kel_trigger_time_width.h"

#include <algorithm>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_counts.h"

namespace {
constexpr int16_t kWidth = 150;
constexpr uint8_t kDigits = 6, kTimeSpinKind = 2;
constexpr int8_t kHighest = 1, kLowest = -12;

struct width_limits {
    double max_s, min_s, period_ns;
};
width_limits limits_of(uint8_t type) {
    switch (type) {
    case TRIG_TYPE_PULSE: return {4, 3.2e-9, 1.6};
    case TRIG_TYPE_SLOPE: return {1, 0.4e-9, 1.6};
    default: return {10, 3.2e-9, 6.4};
    }
}
} // namespace

kel_trigger_time_width::kel_trigger_time_width(kel_obj* parent, const char* caption, int bound)
    : kel_spinbox_copy_title(parent, caption, kWidth, kDigits, kHighest, kLowest, kTimeSpinKind, 0),
      k((int16_t)(bound < 0 ? 0 : bound > 1 ? 1 : bound)) {
    TriggerControl* t = get_trigger_controller();
    const width_limits l = limits_of(t ? t->get_trigger_type(0) : 0);
    period_ns = l.period_ns;
    max_s = l.max_s;
    min_s = l.min_s;
    max_count = (std::uint64_t)trigger_counts_exact(max_s * 1e9 / period_ns);
    min_count = (std::uint64_t)trigger_counts_exact(min_s * 1e9 / period_ns);
    limits.type = 0;
    limits.title = caption;
    limits.def_value = min_s;
    limits.max_value = max_s;
    limits.min_value = min_s;
    enable_keyboard_input(limits, input_text, sizeof input_text);
    show();
    if (t)
        t->bind_trigger_timewidth(0, this);
    add_event(get_event_update(), this, &kel_trigger_time_width::update_display);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_time_width::cb_change_value);
    add_event(get_event_keyboard(), this, &kel_trigger_time_width::cb_keyboard_input);
}

void kel_trigger_time_width::update_display(kas_event_t*) { show(); }

void kel_trigger_time_width::show() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const std::uint64_t c = std::clamp(t->get_time_width(0, k), min_count, max_count);
    const double seconds = (double)c * period_ns / 1e9;
    if (from_keyboard)
        set_value(seconds);
    else
        set_value_quiet(seconds);
}

void kel_trigger_time_width::cb_change_value(kas_event_t*) {
    from_keyboard = false;
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    auto c = (std::int64_t)t->get_time_width(0, k);
    const std::int64_t step = trigger_digit_step(get_sel_bit(), period_ns);
    switch (get_step_dir()) {
    case 1: c += step; break;
    case 0: c -= step; break;
    default: return;
    }
    c = std::clamp(c, (std::int64_t)min_count, (std::int64_t)max_count);
    t->set_time_width(0, k, (std::uint64_t)c, true);
    show();
}

void kel_trigger_time_width::cb_keyboard_input(kas_event_t*) {
    from_keyboard = true;
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const double counts = std::clamp(parse_time_text_ns(input_text) / period_ns, (double)min_count, (double)max_count);
    t->set_time_width(0, k, (std::uint64_t)trigger_counts_exact(counts), true);
    show();
}
