#include "ui/10_3_inch/awg/view/kel_awg_duty.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_sel_ind.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_spinbox_copy.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kGroupPercent = 10, kGroupTime = 2;
kel_awg_set_contr* contr() { return kel_awg_set_contr::instance(); }
} // namespace

kel_awg_duty::kel_awg_duty(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(330, 40);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    caption = awg_caption_button(this, "TI_Duty_Name", 0, 0);
    caption->add_event(LV_EVENT_CLICKED, this, &kel_awg_duty::cb_caption);
    mode_mark = awg_attach_marker(caption, 2);
    duty = new kel_spinbox_copy(this, 216, 5, 1, 0, kGroupPercent);
    duty->set_pos(114, 0);
    keyboard_limits l;
    l.type = 3;
    l.title = get_awg_text("TI_Duty_Name");
    l.def_value = 50;
    l.max_value = 99;
    l.min_value = 1;
    duty->enable_keyboard_input(l, text, sizeof text);
    duty->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_duty::cb_duty);
    duty->add_event(get_event_keyboard(), this, &kel_awg_duty::cb_duty_key);
    width = new kel_spinbox_copy(this, 216, 18, 8, -9, kGroupTime);
    width->set_pos(114, 0);
    l.type = 0;
    l.title = get_awg_text("TI_PulseWidth_Name");
    width->enable_keyboard_input(l, text, sizeof text);
    width->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_duty::cb_width);
    width->add_event(get_event_keyboard(), this, &kel_awg_duty::cb_width_key);
    if (kel_awg_set_contr* c = contr(); c && c->model())
        c->model()->ch(channel).duty->bind(duty);
    duty->add_event(get_event_update(), this, &kel_awg_duty::cb_update);
    update_all_value(true);
    relayout();
}

void kel_awg_duty::toggle_mode() {
    awg_modes().pulse_width_mode = 1 - awg_modes().pulse_width_mode;
    relayout();
    update_all_value(true);
}

void kel_awg_duty::relayout() {
    const bool w = awg_modes().pulse_width_mode == 1;
    caption->set_text(get_awg_text(w ? "TI_PulseWidth_Name" : "TI_Duty_Name"));
    width->set_hidden(!w);
    duty->set_hidden(w);
    if (mode_mark)
        mode_mark->select(w ? 1 : 0);
}

void kel_awg_duty::update_all_value(bool force) {
    kel_awg_set_contr* c = contr();
    if (!c || !c->model())
        return;
    const double pw = c->get_pulse_width((awg_ch_id_t)channel);
    const double d = c->model()->ch(channel).duty->get();
    if (force || d != duty->get_value())
        duty->set_value(d);
    if (force || pw != width->get_value())
        width->set_value(pw);
    const double mx = c->duty_contr().get_current_max_value(channel);
    const double mn = c->duty_contr().get_current_min_value(channel);
    keyboard_limits l = duty->limits;
    l.type = 3;
    l.title = nullptr;
    l.def_value = 50;
    l.max_value = mx;
    l.min_value = mn;
    duty->set_input_limits(l);
    const double f = c->model()->ch(channel).frequency->get();
    if (f > 0) {
        const double T = 1 / f;
        keyboard_limits p = width->limits;
        p.type = 0;
        p.title = nullptr;
        p.def_value = T * 50 / 100;
        p.max_value = T * mx / 100;
        p.min_value = T * mn / 100;
        width->set_input_limits(p);
    }
}

void kel_awg_duty::cb_caption(kas_event_t*) { toggle_mode(); }
void kel_awg_duty::cb_update(kas_event_t*) { update_all_value(false); }

void kel_awg_duty::cb_duty(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->set_duty((awg_ch_id_t)channel, true, duty->get_value());
}
void kel_awg_duty::cb_duty_key(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->set_duty((awg_ch_id_t)channel, true, duty->get_input_value());
}
void kel_awg_duty::cb_width(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->set_pulse_width((awg_ch_id_t)channel, true, width->get_value());
}
void kel_awg_duty::cb_width_key(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->set_pulse_width((awg_ch_id_t)channel, true, width->get_input_value());
}
