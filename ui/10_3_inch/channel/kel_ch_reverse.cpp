#include "ui/10_3_inch/channel/kel_ch_reverse.h"

#include "core/hardware/HW_TaskManager.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_reverse::kel_ch_reverse(kel_obj* parent, const char* title, uint8_t layout, uint8_t channel)
    : kel_switch(parent, title, layout), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::Invert, this);
    add_event(get_event_update(), this, &kel_ch_reverse::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_reverse::cb_changed);
    refresh();
}

void kel_ch_reverse::refresh() {
    YModel* m = channel_model(ch_id);
    set_checked(m && m->get_invert());
}

// The analog channels' front end takes the invert with their channel command, the others with
// the display command; by the channel's kind, whether or not the value changed.
void kel_ch_reverse::cb_changed(kas_event_t*) {
    YModel* m = channel_model(ch_id);
    if (!m)
        return;
    m->set_invert(is_checked(), true);
    hw_push_command(m->is_physical() ? kHwCmdGainAndLevel : kHwCmdPassOnly);
}
