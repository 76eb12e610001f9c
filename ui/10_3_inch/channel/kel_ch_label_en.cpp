#include "ui/10_3_inch/channel/kel_ch_label_en.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_label_en::kel_ch_label_en(kel_obj* parent, const char* title, uint8_t layout, uint8_t channel)
    : kel_switch(parent, title, layout), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::LabelEn, this);
    add_event(get_event_update(), this, &kel_ch_label_en::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_label_en::cb_changed);
    refresh();
}

void kel_ch_label_en::refresh() {
    YModel* m = channel_model(ch_id);
    set_checked(m && m->get_label_en());
}

void kel_ch_label_en::cb_changed(kas_event_t*) {
    if (YModel* m = channel_model(ch_id))
        m->set_label_en(is_checked(), true);
}
