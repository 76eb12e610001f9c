#include "ui/10_3_inch/bode/kel_bode_amp_box.h"

#include <algorithm>

#include "plugins/bode/bode_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kVoltKeyboard = 2;
bode_model& model() { return bode_control::instance()->model(); }
} // namespace

double bode_amp_max(bool high_impedance) { return high_impedance ? 6.0 : 3.0; }
double bode_amp_min(bool high_impedance) { return high_impedance ? 0.02 : 0.01; }
double bode_clamp_by_load(double v, bool hi) { return std::clamp(v, bode_amp_min(hi), bode_amp_max(hi)); }

kel_bode_amp_box::kel_bode_amp_box(kel_obj* parent, const char* caption, uint8_t i)
    : kel_spinbox_copy_title(parent, caption, 150, 3, 1, -3, 4, 1), index(i) {
    limits = keyboard_limits{kVoltKeyboard, caption, 0.01, 3.0, 0.01};
    enable_keyboard_input(limits, input_, sizeof input_);
    model().bind_amplitude(index, this);
    model().bind_src_lode(this);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_amp_box::cb_changed);
    add_event(get_event_keyboard(), this, &kel_bode_amp_box::cb_keyboard);
    add_event(get_event_update(), this, &kel_bode_amp_box::up_amp);
}

kel_bode_amp_box::~kel_bode_amp_box() = default;

void kel_bode_amp_box::cb_changed(kas_event_t*) {
    model().set_amplitude(index, std::clamp(get_value(), limits.min_value, limits.max_value), true);
}

void kel_bode_amp_box::cb_keyboard(kas_event_t*) { model().set_amplitude(index, get_input_value(), true); }

void kel_bode_amp_box::update_amp() {
    const bool hi = model().get_src_lode();
    limits.max_value = bode_amp_max(hi);
    limits.min_value = bode_amp_min(hi);
    set_value_quiet(bode_clamp_by_load(model().get_amplitude(index), hi));
    set_input_limits(limits);
}
