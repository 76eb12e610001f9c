#include "ui/10_3_inch/channel/kel_ch_unit.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_unit::kel_ch_unit(kel_obj* parent, const char* title, int count, const char* const* items, int layout,
                         uint16_t width, uint8_t channel)
    : kel_drop_btn_title(parent, title, count, items, layout, width, 0), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::Unit, this);
    add_event(get_event_update(), this, &kel_ch_unit::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_unit::cb_changed);
    refresh();
}

void kel_ch_unit::refresh() {
    YModel* m = ch_id <= 15 ? channel_model(ch_id) : nullptr;
    set_selected(m ? m->get_unit() : 0);
}

void kel_ch_unit::cb_changed(kas_event_t*) {
    if (YModel* m = channel_model(ch_id))
        m->set_unit(static_cast<std::uint8_t>(get_selected()), true);
}
