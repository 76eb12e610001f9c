#include "ui/10_3_inch/awg/view/kel_awg_amp.h"

#include <cstring>
#include <string>

#include "usr_lib/Assistant.h"
#include "ui/10_3_inch/awg/view/awg_indicators.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kGroupVpp = 7, kGroupVrms = 9, kGroupDbm = 8;
constexpr short kUnitVpp = 28, kUnitVrms = 29, kUnitDbm = 30, kUnity = 4;
kel_awg_set_contr* contr() { return kel_awg_set_contr::instance(); }
} // namespace

kel_awg_amp::kel_awg_amp(kel_obj* parent, int16_t width, uint8_t ch)
    : kel_spinbox_copy(parent, width, 10, 0, -3, kGroupVpp), channel(ch) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_amp::cb_value_change);
    kel_awg_set_contr* c = contr();
    if (c && c->model()) {
        c->model()->ch(channel).amplitude->bind(this);
        c->model()->ch(channel).amp_unit->bind(this);
    }
    add_event(get_event_update(), this, &kel_awg_amp::update_handle);
    // The box goes with its page; a refresh it asked for must not run after that.
    add_event(LV_EVENT_DELETE, this, &kel_awg_amp::cb_deleted);
    set_unit_view(c && c->model() ? c->model()->ch(channel).amp_unit->get() : 0);
    keyboard_limits l;
    l.type = kKeyboardKindAmp;
    l.title = get_awg_text("TI_Amp_Name");
    enable_keyboard_input(l, text, sizeof text);
    add_event(get_event_keyboard(), this, &kel_awg_amp::cb_keyboard);
}

void kel_awg_amp::set_unit_view(int unit) {
    set_unit_kind(unit == 1 ? kGroupVrms : unit == 2 ? kGroupDbm : kGroupVpp);
    update_view(false);
}

void kel_awg_amp::update_view(bool force) {
    kel_awg_set_contr* c = contr();
    if (!c)
        return;
    const double v = c->get_unit_value((awg_ch_id_t)channel);
    if (force || v != get_value())
        set_value_quiet(v);
}

void kel_awg_amp::update_handle(kas_event_t*) { refresh_step.request(); }

void kel_awg_amp::refresh() {
    if (kel_awg_set_contr* c = contr(); c && c->model())
        set_unit_view(c->model()->ch(channel).amp_unit->get());
}

void kel_awg_amp::cb_value_change(kas_event_t*) {
    kel_awg_set_contr* c = contr();
    if (!c || !c->model())
        return;
    const auto unit = c->model()->ch(channel).amp_unit->get();
    c->set_amplitude_in_unit((awg_ch_id_t)channel, unit, true, get_value());
}

int kel_awg_amp::parse_typed(const char* typed, int current_unit, double* value) {
    std::string t;
    for (const char* p = typed ? typed : ""; *p; ++p)
        if (*p != ' ')
            t += *p;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.'))
        ++i;
    const std::string suffix = t.substr(i);
    int unit = current_unit;
    short parse_unit = kUnitVpp;
    if (suffix == "Vpp" || suffix == "mVpp") {
        unit = 0;
    } else if (suffix == "Vrms" || suffix == "mVrms") {
        unit = 1, parse_unit = kUnitVrms;
    } else if (suffix == "dBm") {
        unit = 2, parse_unit = kUnitDbm;
    } // anything else: a number in the channel's present unit
    Assistant a;
    a.set_value(0, parse_unit, kUnity);
    *value = a.parse_value(t.c_str(), (int)t.size());
    return unit;
}

void kel_awg_amp::cb_keyboard(kas_event_t*) {
    kel_awg_set_contr* c = contr();
    if (!c || !c->model())
        return;
    double v = 0;
    const int unit = parse_typed(text, c->model()->ch(channel).amp_unit->get(), &v);
    c->set_amplitude_in_unit((awg_ch_id_t)channel, (awg_amp_unit_t)unit, true, v);
}

void kel_awg_amp::cb_deleted(kas_event_t*) { refresh_step.cancel(); }

void kel_awg_amp::spin_focus_handle() { awg_show_amp_indicator(); }
void kel_awg_amp::spin_unfocus_handle() { awg_hide_indicators(); }
