#include "ui/10_3_inch/trigger/kel_trigger_polarity.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_trigger_polarity::kel_trigger_polarity(kel_obj* parent, const char* title, int n, const char* const* texts,
                                           uint8_t r, uint8_t style)
    : kel_one_check_box(parent, title, n, texts, style, 0), row(r), count(n) {
    if (TriggerControl* t = get_trigger_controller()) {
        t->bind_trigger_src(0, this);
        t->bind_trig_src_list(this);
    }
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_polarity::cb_change);
    add_event(get_event_update(), this, &kel_trigger_polarity::cb_refresh);
    refresh();
}

void kel_trigger_polarity::cb_change(kas_event_t*) {
    const int sel = get_selected();
    TriggerControl* t = get_trigger_controller();
    if (t && sel >= 0)
        t->set_polarity(ChannelOrder::instance().get_current_channel(), row, (uint8_t)sel, true);
}

void kel_trigger_polarity::cb_refresh(kas_event_t*) { refresh(); }

void kel_trigger_polarity::refresh() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    // A polarity past the buttons (stored by another type) leaves the shown one.
    const int p = t->get_polarity(ChannelOrder::instance().get_current_channel(), row);
    if (p < count)
        set_selected(p);
}
