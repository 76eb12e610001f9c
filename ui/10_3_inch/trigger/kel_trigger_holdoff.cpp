#include "ui/10_3_inch/trigger/kel_trigger_holdoff.h"

#include <algorithm>
#include <cstdint>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_counts.h"

namespace {
constexpr double kHoldPeriodNs = 3.2;
std::uint64_t counts_of(double seconds) {
    return (std::uint64_t)trigger_counts_exact(seconds * 1e9 / kHoldPeriodNs);
}
} // namespace

double kel_trigger_holdoff::max_holdoff_s = 10.0;
double kel_trigger_holdoff::min_holdoff_s = 0.0;

kel_trigger_holdoff::kel_trigger_holdoff(kel_obj* parent, const char* caption, uint8_t layout)
    : kel_knob_box(parent, caption, layout) {
    limits.type = 0;
    limits.title = "";
    limits.def_value = 0;
    limits.max_value = max_holdoff_s;
    limits.min_value = min_holdoff_s;
    enable_keyboard_input(limits, input_text, sizeof input_text);
    refresh();
    if (TriggerControl* t = get_trigger_controller())
        t->bind_trigger_hold_count(0, this);
    add_event(get_event_update(), this, &kel_trigger_holdoff::cb_update);
    add_event(get_event_keyboard(), this, &kel_trigger_holdoff::cb_keyboard_input);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_holdoff::cb_change_value);
}

void kel_trigger_holdoff::cb_update(kas_event_t*) { refresh(); }

void kel_trigger_holdoff::refresh() {
    char text[50] = {};
    if (TriggerControl* t = get_trigger_controller(); t && t->get_trigger_hold_time_str(text, sizeof text))
        set_text(text);
}

void kel_trigger_holdoff::cb_change_value(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    std::uint64_t c = t->get_trigger_hold_count(0);
    if (event_value == kStepUp)
        c = std::min(c + 1, counts_of(max_holdoff_s));
    else if (event_value == kStepDown)
        c = c == 0 ? 0 : std::max(c - 1, counts_of(min_holdoff_s));
    t->set_trigger_hold_count(0, (std::uint32_t)c, true);
    refresh();
}

void kel_trigger_holdoff::cb_keyboard_input(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const double counts = std::clamp(parse_time_text_ns(input_text) / kHoldPeriodNs, 0.0, (double)counts_of(max_holdoff_s));
    t->set_trigger_hold_count(0, (std::uint32_t)trigger_counts_exact(counts), true);
    refresh();
}
