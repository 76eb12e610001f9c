#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"

#include "plugins/math/FFTControl.h"
#include "plugins/math/MathControl.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "ui/10_3_inch/channel/channel_links.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/channel/math_unit_label.h"
#include "toolkit/lvgl.h"

#include <cstring>

namespace {
bool is_fft(int ch) { return ch >= 12 && ch <= 15; }
}

kel_ch_zero_pos::kel_ch_zero_pos(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_add_sub_box(parent, title, 120, layout), ch_id(channel), caption(title ? title : "") {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_zero_pos::cb_add_sub);
    if (YModel* m = channel_model(channel)) {
        m->bind_position(this);
        m->bind_scale(this);
    }
    add_event(get_event_update(), this, &kel_ch_zero_pos::cb_update);
    add_event(get_event_keyboard(), this, &kel_ch_zero_pos::cb_offset_keyboard_input);
    limits = keyboard_limits{2, caption.c_str(), 0, 40000.0, -40000.0};
    enable_keyboard_input(limits, input_buf, sizeof input_buf);
    refresh();
    update_keybord_param();
}

void kel_ch_zero_pos::cb_add_sub(kas_event_t*) {
    YControl* y = get_y_controller();
    if (!y)
        return;
    switch (get_event_value()) {
    case kMinus: y->move_position_pixels(ch_id, -1); break;
    case kPlus: y->move_position_pixels(ch_id, 1); break;
    case kPressed:
        y->set_offset(ch_id, false, 0);
        y->move_position_pixels(ch_id, 0);
        break;
    default: break;
    }
}

void kel_ch_zero_pos::cb_offset_keyboard_input(kas_event_t*) {
    if (YControl* y = get_y_controller()) {
        y->set_offset(ch_id, true, get_input_value());
        y->move_position_pixels(ch_id, 0);
    }
}

void kel_ch_zero_pos::cb_update(kas_event_t*) {
    refresh();
    update_keybord_param();
}

void kel_ch_zero_pos::refresh() {
    YControl* y = get_y_controller();
    char text[64] = {};
    if (y && y->get_offset_str(ch_id, text, sizeof text))
        set_text(text);
    if (is_fft(ch_id))
        if (auto& f = get_channel_links().rerun_fft)
            f(ch_id);
}

void kel_ch_zero_pos::update_keybord_param() {
    YControl* y = get_y_controller();
    if (!y)
        return;
    const double s = y->get_scale_value(ch_id);
    limits.type = 2;
    if (is_fft(ch_id) && fft_controller_exists() && get_fft_controller()->get_fft_unit(ch_id) == 0)
        limits.type = 10;
    limits.max_value = 8 * s;
    limits.min_value = -8 * s;
    set_input_limits(limits);
    set_unit(static_cast<uint16_t>(y->get_unit(ch_id, false)));
}

kel_ch_zero_pos_math::kel_ch_zero_pos_math(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_ch_zero_pos(parent, title, channel, layout) {
    unit_label = attach_math_unit_label(this, get_edit(), channel);
    update_keybord_param();
}

void kel_ch_zero_pos_math::update_keybord_param() {
    YControl* y = get_y_controller();
    MathControl* m = get_math_controller();
    if (!y || !m || !unit_label)
        return;
    show_math_unit(unit_label, get_text(), ch_id);
    const double s = y->get_scale_value(ch_id);
    limits.type = 7;
    limits.max_value = 8 * s;
    limits.min_value = -8 * s;
    set_input_limits(limits);
    set_unit(static_cast<uint16_t>(m->get_math_unit(ch_id, false)));
}
