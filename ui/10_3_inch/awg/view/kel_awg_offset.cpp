#include "ui/10_3_inch/awg/view/kel_awg_offset.h"

#include "ui/10_3_inch/awg/view/awg_indicators.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kGroupVolts = 4;
} // namespace

kel_awg_offset::kel_awg_offset(kel_obj* parent, uint8_t ch) : kel_spinbox_copy(parent, 216, 5, 0, -3, kGroupVolts), channel(ch) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_offset::cb_value_change);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model())
        c->model()->ch(channel).offset->bind(this);
    add_event(get_event_update(), this, &kel_awg_offset::cb_update);
    keyboard_limits l;
    l.type = 2;
    l.title = get_awg_text("TI_Offset_Name");
    l.def_value = 0;
    l.max_value = 3.0;
    l.min_value = -3.0;
    enable_keyboard_input(l, text, sizeof text);
    add_event(get_event_keyboard(), this, &kel_awg_offset::cb_keyboard);
    update_view();
}

void kel_awg_offset::update_view() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return;
    set_value_quiet(c->model()->ch(channel).offset->get());
    keyboard_limits l = limits;
    l.type = 2;
    l.title = nullptr; // keeps the title
    l.def_value = 0;
    l.max_value = c->offset_contr().get_current_max_value(channel);
    l.min_value = c->offset_contr().get_current_min_value(channel);
    set_input_limits(l);
}

void kel_awg_offset::cb_update(kas_event_t*) {
    update_view();
    if (is_edit_mode())
        awg_place_level_indicators(awg_level_role::offset, channel);
}

void kel_awg_offset::spin_focus_handle() { awg_show_level_indicators(awg_level_role::offset, channel); }
void kel_awg_offset::spin_unfocus_handle() { awg_hide_indicators(); }

void kel_awg_offset::cb_value_change(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_offset((awg_ch_id_t)channel, true, get_value());
}

void kel_awg_offset::cb_keyboard(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_offset((awg_ch_id_t)channel, true, get_input_value());
}
