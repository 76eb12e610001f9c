#include "ui/10_3_inch/channel/kel_ch_impedance.h"

#include "core/hardware/HW_TaskManager.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_impedance::kel_ch_impedance(kel_obj* parent, const char* title, int count, const char* const* texts,
                                   uint8_t layout, uint8_t channel)
    : kel_one_check_box(parent, title, count, texts, layout, 0), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::Impedance, this);
    add_event(get_event_update(), this, &kel_ch_impedance::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_impedance::cb_changed);
    refresh();
}

void kel_ch_impedance::refresh() {
    YModel* m = channel_model(ch_id);
    set_selected(m ? m->get_impedance() : 0);
}

void kel_ch_impedance::choose(int a) {
    YModel* m = channel_model(ch_id);
    YControl* y = get_y_controller();
    if (!m || !y)
        return;
    const int old = m->get_impedance();
    m->set_impedance(static_cast<std::uint8_t>(a), true);
    if (old != m->get_impedance() && m->is_physical()) {
        y->adjust_scale(ch_id, 0);
        y->move_position(ch_id, 0);
        hw_push_command(kHwCmdChannel);
    }
    if (a != 0) {
        const int coupling = m->get_coupling();
        m->set_coupling(0, true);
        if (coupling != 0 && m->is_physical())
            hw_push_command(kHwCmdChannel);
    }
}
