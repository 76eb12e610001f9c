#include "ui/10_3_inch/awg/view/kel_awg_freq.h"

#include "usr_lib/Assistant.h"
#include "ui/10_3_inch/awg/view/awg_indicators.h"
#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_sel_ind.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_spinbox_copy.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kGroupFrequency = 0, kGroupTime = 2;
constexpr short kUnitSeconds = 1, kUnity = 4;
} // namespace

kel_awg_freq::kel_awg_freq(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(330, 40);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    caption = awg_caption_button(this, "TI_Freq_Name", 0, 0);
    caption->add_event(LV_EVENT_CLICKED, this, &kel_awg_freq::cb_caption);
    mode_mark = awg_attach_marker(caption, 2);

    freq = new kel_spinbox_copy(this, 216, 13, 7, -6, kGroupFrequency);
    freq->set_pos(114, 0);
    freq->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_freq::cb_value_change);
    period = new kel_spinbox_copy(this, 216, 13, 5, -9, kGroupTime);
    period->set_pos(114, 0);
    period->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_freq::cb_cycle_value_change);
    if (c && c->model()) {
        c->model()->ch(channel).frequency->bind(freq);
        const auto& fc = c->freq_contr();
        keyboard_limits l;
        l.type = 1;
        l.title = get_awg_text("TI_Freq_Name");
        l.def_value = fc.def;
        l.max_value = fc.get_current_max_value(channel);
        l.min_value = fc.get_current_min_value(channel);
        freq->enable_keyboard_input(l, text, sizeof text);
        keyboard_limits p;
        p.type = 0;
        p.title = get_awg_text("TI_Period_Name");
        p.def_value = 1 / fc.def;
        p.max_value = 1 / fc.get_current_min_value(channel);
        p.min_value = 1 / fc.get_current_max_value(channel);
        period->enable_keyboard_input(p, text, sizeof text);
    }
    freq->add_event(get_event_update(), this, &kel_awg_freq::cb_update);
    freq->add_event(get_event_keyboard(), this, &kel_awg_freq::cb_key_input);
    period->add_event(get_event_keyboard(), this, &kel_awg_freq::cb_cycle_key_input);
    for (kel_spinbox_copy* box : {freq, period}) {
        box->add_event(LV_EVENT_CLICKED, this, &kel_awg_freq::cb_box_clicked);
        box->add_event(LV_EVENT_DEFOCUSED, this, &kel_awg_freq::cb_box_defocused);
    }
    update_disp_from_unit();
}

void kel_awg_freq::cb_box_clicked(kas_event_t*) { awg_show_freq_indicator(); }

void kel_awg_freq::cb_box_defocused(kas_event_t*) {
    if (awg_indicator)
        awg_indicator->set_hidden(true);
}

void kel_awg_freq::toggle_mode() {
    awg_modes().period_mode = 1 - awg_modes().period_mode;
    update_disp_from_unit();
}

void kel_awg_freq::update_disp_from_unit() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return;
    const double f = c->model()->ch(channel).frequency->get();
    freq->set_value_quiet(f);
    if (f > 0)
        period->set_value_quiet(1 / f);
    const bool p = awg_modes().period_mode == 1;
    if (mode_mark)
        mode_mark->select(p ? 1 : 0);
    period->set_hidden(!p);
    freq->set_hidden(p);
    caption->set_text(get_awg_text(p ? "TI_Period_Name" : "TI_Freq_Name"));
}

void kel_awg_freq::cb_caption(kas_event_t*) { toggle_mode(); }
void kel_awg_freq::cb_update(kas_event_t*) { update_disp_from_unit(); }

void kel_awg_freq::cb_value_change(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_frequency((awg_ch_id_t)channel, true, freq->get_value());
}

void kel_awg_freq::cb_key_input(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_frequency((awg_ch_id_t)channel, true, freq->get_input_value());
}

void kel_awg_freq::cb_cycle_value_change(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_period((awg_ch_id_t)channel, true, period->get_value());
}

void kel_awg_freq::cb_cycle_key_input(kas_event_t*) {
    // The typed period is read as seconds ("2ms" is 0.002 s).
    Assistant a;
    a.set_value(0, kUnitSeconds, kUnity);
    const double s = a.parse_value(text, (int)sizeof text);
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_period((awg_ch_id_t)channel, true, s);
}
