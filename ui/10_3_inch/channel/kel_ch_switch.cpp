#include "ui/10_3_inch/channel/kel_ch_switch.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_switch::kel_ch_switch(kel_obj* parent, const char* title, uint8_t layout, uint8_t channel)
    : kel_switch(parent, title, layout), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind_active(this);
    add_event(get_event_update(), this, &kel_ch_switch::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_switch::cb_changed);
    refresh();
}

void kel_ch_switch::refresh() {
    YModel* m = ch_id <= 15 ? channel_model(ch_id) : nullptr;
    set_checked(m && m->get_active());
}

void kel_ch_switch::cb_changed(kas_event_t*) {
    if (YControl* y = get_y_controller())
        y->set_channel_active(ch_id, is_checked());
}
