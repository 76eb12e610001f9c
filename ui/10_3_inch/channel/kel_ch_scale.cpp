#include "ui/10_3_inch/channel/kel_ch_scale.h"

#include "plugins/math/FFTControl.h"
#include "plugins/math/MathControl.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/channel/math_unit_label.h"
#include "toolkit/lvgl.h"

namespace {

kel_img_set scale_set(const char* base) {
    const std::string d = kAddSubFolder;
    return {d + base + ".png", d + base + "_hold.png", d + base + "_hov.png"};
}

bool is_fft(int ch) { return ch >= 12 && ch <= 15; }

} // namespace

kel_ch_scale::kel_ch_scale(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_add_sub_box(parent, title, 120, layout), ch_id(channel), caption(title ? title : "") {
    // The first button steps to a finer scale, the second to a coarser one.
    set_plus_images(scale_set("scale_sub_off"));
    set_minus_images(scale_set("scale_add_off"));
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_scale::cb_step);
    if (YModel* m = channel_model(channel)) {
        m->bind(YCell::Unit, this);
        m->bind_scale(this);
        m->bind(YCell::Probe, this);
    }
    add_event(get_event_update(), this, &kel_ch_scale::cb_update);
    enable_keyboard_input(keyboard_limits{2, caption.c_str(), 1.0, 10.0, 0.0005}, input_buf, sizeof input_buf);
    add_event(get_event_keyboard(), this, &kel_ch_scale::cb_scale_input);
    refresh();
}

void kel_ch_scale::refresh() {
    char text[20] = {};
    if (YControl* y = get_y_controller(); y && y->get_scale_str(ch_id, text, sizeof text))
        set_text(text);
    update_keybord_param();
}

void kel_ch_scale::set_channel(uint8_t channel) {
    ch_id = channel;
    refresh();
}

void kel_ch_scale::update_keybord_param() {
    YModel* m = channel_model(ch_id);
    int type = 2;
    if (m && ch_id <= 15 && m->has_cell(YCell::Unit)) {
        switch (m->get_unit()) {
        case 0: type = 2; break;
        case 1: type = 16; break;
        case 2: type = 15; break;
        default: type = 14; break;
        }
    }
    double p = 1.0;
    if (ch_id <= 3 && m && m->has_cell(YCell::Probe))
        p = m->get_probe();
    keyboard_limits lim{type, caption.c_str(), 1.0, 10 * p, 0.0005 * p};
    if (m && m->has_cell(YCell::Impedance) && m->get_impedance() == 1)
        lim.max_value = p;
    set_input_limits(lim);
}

void kel_ch_scale::cb_step(kas_event_t*) {
    YControl* y = get_y_controller();
    if (!y)
        return;
    y->adjust_scale(ch_id, get_event_value() == kMinus ? 1 : -1);
}

void kel_ch_scale::cb_scale_input(kas_event_t*) {
    YControl* y = get_y_controller();
    if (!y)
        return;
    double v = get_input_value();
    if (is_fft(ch_id) && fft_controller_exists()) {
        const int s = get_fft_controller()->get_fft_src(ch_id);
        YModel* src = s >= 0 && s <= 3 ? channel_model(s) : nullptr;
        if (src && src->has_cell(YCell::Probe) && src->get_probe() != 0)
            v /= src->get_probe();
    }
    y->set_scale_value(ch_id, true, v);
    y->set_bias_voltage(ch_id, 0, true);
}

kel_ch_scale_fft::kel_ch_scale_fft(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_ch_scale(parent, title, channel, layout) {
    update_keybord_param();
}

void kel_ch_scale_fft::update_keybord_param() {
    if (!fft_controller_exists())
        return;
    const int type = get_fft_controller()->get_fft_unit(ch_id) == 0 ? 10 : 2;
    set_input_limits(keyboard_limits{type, caption.c_str(), 1.0, 5000, 2e-9});
}

kel_ch_scale_math::kel_ch_scale_math(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_ch_scale(parent, title, channel, layout) {
    unit_label = attach_math_unit_label(this, get_edit(), channel);
    update_keybord_param();
}

void kel_ch_scale_math::update_keybord_param() {
    MathControl* m = get_math_controller();
    if (!unit_label || !m)
        return;
    show_math_unit(unit_label, get_text(), ch_id);
    set_input_limits(keyboard_limits{7, caption.c_str(), 1.0, 5000, 2e-9});
    set_unit(static_cast<uint16_t>(m->get_math_unit(ch_id, false)));
}
