#include "ui/10_3_inch/awg/view/kel_awg_level.h"

#include "ui/10_3_inch/awg/view/awg_indicators.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

kel_awg_level::kel_awg_level(kel_obj* parent, uint8_t ch, int r) : kel_spinbox_copy(parent, 216, 5, 0, -3, 7), channel(ch), role(r) {
    update_view();
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_level::cb_value_change);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model()) {
        c->model()->ch(channel).offset->bind(this);
        c->model()->ch(channel).amplitude->bind(this);
    }
    add_event(get_event_update(), this, &kel_awg_level::cb_update);
    keyboard_limits l;
    l.type = 2;
    // The keyboard's title is the level's own caption in the active language.
    l.title = get_awg_text(role == kHigh ? "TI_High_Name" : "TI_Low_Name");
    l.def_value = 0;
    l.max_value = 3.0;
    l.min_value = -3.0;
    enable_keyboard_input(l, text, sizeof text);
    add_event(get_event_keyboard(), this, &kel_awg_level::cb_keyboard);
}

void kel_awg_level::update_view() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c)
        return;
    const double v = role == kLow ? c->get_low_level((awg_ch_id_t)channel) : c->get_high_level((awg_ch_id_t)channel);
    if (v != get_value())
        set_value_quiet(v);
}

void kel_awg_level::set_level(double v) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c)
        return;
    if (role == kLow)
        c->set_low_level((awg_ch_id_t)channel, true, v);
    else
        c->set_high_level((awg_ch_id_t)channel, true, v);
}

void kel_awg_level::cb_value_change(kas_event_t*) { set_level(get_value()); }
void kel_awg_level::cb_keyboard(kas_event_t*) { set_level(get_input_value()); }
void kel_awg_level::cb_update(kas_event_t*) {
    update_view();
    if (obj && lv_obj_has_state(obj, LV_STATE_FOCUSED))
        awg_place_level_indicators(role == kHigh ? awg_level_role::high : awg_level_role::low, channel);
}

void kel_awg_level::spin_focus_handle() {
    awg_show_level_indicators(role == kHigh ? awg_level_role::high : awg_level_role::low, channel);
}
void kel_awg_level::spin_unfocus_handle() { awg_hide_indicators(); }
