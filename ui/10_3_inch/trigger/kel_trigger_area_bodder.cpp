#include "ui/10_3_inch/trigger/kel_trigger_area_bodder.h"

#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
constexpr short kUnitSeconds = 1;
constexpr short kUnity = 4;
} // namespace

kel_trigger_area_bodder::kel_trigger_area_bodder(kel_obj* parent, const char* caption, uint8_t a, uint8_t b)
    : kel_knob_box(parent, caption, 0), area(a), bound(b) {
    if (TriggerControl* t = get_trigger_controller()) {
        switch (bound) {
        case kX0: t->bind_area_x0(area, this); break;
        case kX1: t->bind_area_x1(area, this); break;
        case kY0: t->bind_area_y0(area, this); break;
        default: t->bind_area_y1(area, this); break;
        }
    }
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_area_bodder::cb_step);
    add_event(get_event_update(), this, &kel_trigger_area_bodder::cb_update);
    refresh_text();
}

void kel_trigger_area_bodder::cb_step(kas_event_t*) {
    const uint8_t v = get_event_value();
    const int steps = v == kStepUp ? 1 : v == kStepDown ? -1 : 0;
    if (TriggerControl* t = get_trigger_controller())
        t->move_trigger_area_edge(area, bound, steps, true);
}

void kel_trigger_area_bodder::cb_update(kas_event_t*) { refresh_text(); }

void kel_trigger_area_bodder::refresh_text() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    TriggerAreaInfo b;
    t->get_trigger_area(area, &b);
    double v = 0;
    short unit = kUnitSeconds;
    switch (bound) {
    case kX0: v = b.t_x0 / 1e9; break;
    case kX1: v = b.t_x1 / 1e9; break;
    default: {
        v = bound == kY0 ? b.v_y0 : b.v_y1;
        YControl* y = get_y_controller();
        unit = y ? (short)y->get_unit(t->get_area_trg_src(area), false) : 3;
        break;
    }
    }
    Assistant a;
    a.set_value(v, unit, kUnity);
    char text[16] = {};
    a.LogicValueToStr(text, sizeof text, 3, 5, false);
    set_text(text);
}
