#include "ui/10_3_inch/trigger/kel_trigger_source.h"

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kRows = 22;
constexpr uint16_t kDefaultWidth = 140;
constexpr uint16_t kItemsPerColumn = 6;
constexpr uint8_t kFirstDigital = 4, kFirstExternal = 20;
} // namespace

kel_trigger_source::kel_trigger_source(kel_obj* parent, const char* caption, bool dig, bool ext, uint16_t width,
                                       int r)
    : kel_source(parent, caption, dig, ext, 0, width, kItemsPerColumn), row((uint16_t)(r >= 0 && r < kRows ? r : 0)),
      with_digital(dig), with_ext(ext) {
    wire();
}

kel_trigger_source::kel_trigger_source(kel_obj* parent, const char* caption, bool dig, bool ext, int r)
    : kel_trigger_source(parent, caption, dig, ext, kDefaultWidth, r) {}

void kel_trigger_source::wire() {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_source::cb_trigger_source);
    TriggerControl* t = get_trigger_controller();
    if (t)
        t->bind_trigger_src(0, this);
    add_event(get_event_update(), this, &kel_trigger_source::cb_refresh);
    refresh();
    validate();
}

void kel_trigger_source::cb_trigger_source(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const auto src = (uint8_t)get_selected();
    t->set_trigger_src(0, row, src, true);
    t->set_trigger_src_select(0, (uint8_t)row, true);
}

void kel_trigger_source::cb_refresh(kas_event_t*) { refresh(); }

void kel_trigger_source::refresh() {
    if (TriggerControl* t = get_trigger_controller())
        set_selected(t->get_trigger_src(0, row));
}

void kel_trigger_source::validate() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const uint8_t stored = t->get_trigger_src(0, row);
    uint8_t s = stored;
    if (s >= kFirstDigital && !with_digital)
        s = 0;
    else if (s >= kFirstExternal && !with_ext)
        s = 0;
    set_selected(s);
    if (s != stored)
        t->set_trigger_src(0, row, s, true);
}
