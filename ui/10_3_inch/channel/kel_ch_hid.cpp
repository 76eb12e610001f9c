#include "ui/10_3_inch/channel/kel_ch_hid.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_hid::kel_ch_hid(kel_obj* parent, const char* title, uint8_t layout, uint8_t channel)
    : kel_switch(parent, title, layout), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::Hidden, this);
    add_event(get_event_update(), this, &kel_ch_hid::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_hid::cb_changed);
    refresh();
}

void kel_ch_hid::refresh() {
    YModel* m = channel_model(ch_id);
    set_checked(m && m->get_hidden());
}

void kel_ch_hid::cb_changed(kas_event_t*) {
    if (YControl* y = get_y_controller())
        y->set_hide(ch_id, is_checked(), true);
}
