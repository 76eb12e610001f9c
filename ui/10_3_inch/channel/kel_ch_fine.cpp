#include "ui/10_3_inch/channel/kel_ch_fine.h"

#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

kel_ch_fine::kel_ch_fine(kel_obj* parent, const char* title, uint8_t layout, uint8_t channel)
    : kel_switch(parent, title, layout), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::CoarseEn, this);
    add_event(get_event_update(), this, &kel_ch_fine::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_fine::cb_changed);
    refresh();
}

void kel_ch_fine::refresh() {
    YModel* m = channel_model(ch_id);
    set_checked(m && m->get_coarse_en() != 0);
}

void kel_ch_fine::cb_changed(kas_event_t*) {
    YModel* m = channel_model(ch_id);
    YControl* y = get_y_controller();
    if (!m || !y)
        return;
    const bool v = is_checked();
    const bool old = m->get_coarse_en() != 0;
    m->set_coarse_en(v ? 1 : 0, true);
    const bool changed = old != (m->get_coarse_en() != 0);
    if (v) {
        if (changed)
            show_prompt(18, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    const auto old_fine = m->get_fine();
    m->set_fine(0, true);
    if (old_fine != m->get_fine() && m->is_physical())
        hw_push_command(kHwCmdChannel);
    y->adjust_scale(ch_id, 0);
    if (changed)
        show_prompt(19, 2, PROMPT_LEVEL_AUTO, 5);
}
