#include "ui/10_3_inch/channel/kel_ch_bandwidth.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_bandwidth::kel_ch_bandwidth(kel_obj* parent, const char* title, int count, const char* const* items, int layout,
                                   uint16_t width, uint8_t channel)
    : kel_drop_btn_title(parent, title, count, items, layout, width, 0), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::Bandwidth, this);
    add_event(get_event_update(), this, &kel_ch_bandwidth::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_bandwidth::cb_changed);
    refresh();
}

void kel_ch_bandwidth::refresh() {
    YModel* m = channel_model(ch_id);
    set_selected(m ? m->get_bandwidth() : 0);
}

void kel_ch_bandwidth::cb_changed(kas_event_t*) {
    if (YControl* y = get_y_controller())
        y->set_bandwidth_limit(ch_id, get_selected() != 0 ? 1 : 0, true);
}
