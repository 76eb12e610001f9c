#include "ui/10_3_inch/awg/view/kel_awg_amp_offset.h"

#include <cstdio>

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "ui/10_3_inch/awg/view/kel_awg_amp.h"
#include "ui/10_3_inch/awg/view/kel_awg_level.h"
#include "ui/10_3_inch/awg/view/kel_awg_offset.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_sel_ind.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

kel_awg_amp_offset::kel_awg_amp_offset(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(330, 90);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    caption1 = awg_caption_button(this, "TI_Amp_Name", 0, 0);
    caption1->add_event(LV_EVENT_CLICKED, this, &kel_awg_amp_offset::cb_caption1);
    unit_mark = awg_attach_marker(caption1, 3);
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && c->model() && unit_mark) {
        c->model()->ch(channel).amp_unit->bind(unit_mark);
        unit_mark->add_event(get_event_update(), this, &kel_awg_amp_offset::cb_unit_mark);
    }
    amp = new kel_awg_amp(this, 216, ch);
    amp->set_pos(114, 0);
    caption2 = awg_caption_button(this, "TI_Offset_Name", 0, 50);
    caption2->add_event(LV_EVENT_CLICKED, this, &kel_awg_amp_offset::cb_caption2);
    mode_mark = awg_attach_marker(caption2, 2);
    offset = new kel_awg_offset(this, ch);
    offset->set_pos(114, 50);
    high = new kel_awg_level(this, ch, kel_awg_level::kHigh);
    high->set_pos(114, 0);
    low = new kel_awg_level(this, ch, kel_awg_level::kLow);
    low->set_pos(114, 50);
    relayout();
    show_unit();
}

void kel_awg_amp_offset::show_unit() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (unit_mark && c && c->model())
        unit_mark->select(c->model()->ch(channel).amp_unit->get());
}

void kel_awg_amp_offset::cb_unit_mark(kas_event_t*) { show_unit(); }

void kel_awg_amp_offset::cycle_amp_unit() {
    // High and low levels have no unit to cycle.
    if (awg_modes().volt_type != 0)
        return;
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return;
    const int unit = (c->model()->ch(channel).amp_unit->get() + 1) % 3;
    c->set_amp_unit((awg_ch_id_t)channel, (awg_amp_unit_t)unit, true);
}

void kel_awg_amp_offset::toggle_mode() {
    awg_modes().volt_type = 1 - awg_modes().volt_type;
    std::printf("volt_type=%d\n", awg_modes().volt_type);
    relayout();
}

void kel_awg_amp_offset::relayout() {
    const bool levels = awg_modes().volt_type == 1;
    amp->set_hidden(levels);
    offset->set_hidden(levels);
    high->set_hidden(!levels);
    low->set_hidden(!levels);
    caption1->set_text(get_awg_text(levels ? "TI_High_Name" : "TI_Amp_Name"));
    caption2->set_text(get_awg_text(levels ? "TI_Low_Name" : "TI_Offset_Name"));
    if (mode_mark)
        mode_mark->select(levels ? 1 : 0);
}

void kel_awg_amp_offset::cb_caption1(kas_event_t*) { cycle_amp_unit(); }
void kel_awg_amp_offset::cb_caption2(kas_event_t*) { toggle_mode(); }
