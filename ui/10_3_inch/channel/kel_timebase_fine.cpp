#include "ui/10_3_inch/channel/kel_timebase_fine.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_timebase_fine::kel_timebase_fine(kel_obj* parent, const char* title, uint8_t layout)
    : kel_switch(parent, title, layout) {
    if (XControl* x = get_x_controller())
        for (int ch = 0; ch < 4; ++ch)
            x->bind_fine_tuning(ch, false, this);
    add_event(get_event_update(), this, &kel_timebase_fine::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_timebase_fine::cb_changed);
    refresh();
}

void kel_timebase_fine::refresh() {
    XControl* x = get_x_controller();
    set_checked(x && x->get_fine_tuning(ChannelOrder::instance().get_current_channel(), false));
}

void kel_timebase_fine::cb_changed(kas_event_t*) {
    if (XControl* x = get_x_controller())
        x->set_fine_tuning(ChannelOrder::instance().get_current_channel(), is_checked(), false, true);
}
