#include "ui/10_3_inch/channel/kel_ch_coupling.h"

#include "core/hardware/HW_TaskManager.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_coupling::kel_ch_coupling(kel_obj* parent, const char* title, int count, const char* const* items, int layout,
                                 uint16_t width, uint8_t channel)
    : kel_drop_btn_title(parent, title, count, items, layout, width, 0), ch_id(channel) {
    if (YModel* m = channel_model(channel)) {
        m->bind(YCell::Coupling, this);
        m->bind(YCell::Impedance, this);
    }
    add_event(get_event_update(), this, &kel_ch_coupling::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_coupling::cb_changed);
    refresh();
}

void kel_ch_coupling::refresh() {
    YModel* m = channel_model(ch_id);
    set_selected(m ? m->get_coupling() : 0);
    set_disabled(m && m->get_impedance() == 1);
}

void kel_ch_coupling::cb_changed(kas_event_t*) {
    YModel* m = channel_model(ch_id);
    if (!m)
        return;
    const int old = m->get_coupling();
    m->set_coupling(static_cast<std::uint8_t>(get_selected()), true);
    if (old != m->get_coupling() && m->is_physical())
        hw_push_command(kHwCmdChannel);
}
