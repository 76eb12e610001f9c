#include "ui/10_3_inch/channel/kel_ch_offset.h"

#include "core/hardware/HW_TaskManager.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

#include <cmath>
#include <cstdio>

namespace {

int floor_log10(double v) { return v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v)))); }

double probe_of(int ch) {
    YModel* m = channel_model(ch);
    return ch <= 3 && m && m->get_probe() != 0 ? m->get_probe() : 1.0;
}

} // namespace

kel_ch_offset::kel_ch_offset(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_spinbox_copy_title(parent, title, 180, 4, 1, -3, 4, layout), ch_id(channel), caption(title ? title : "") {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_offset::cb_offset_set);
    if (YModel* m = channel_model(channel)) {
        m->bind(YCell::Offset, this);
        m->bind_scale(this);
        m->bind(YCell::Probe, this);
        m->bind(YCell::Unit, this);
    }
    add_event(get_event_update(), this, &kel_ch_offset::cb_update);
    add_event(get_event_keyboard(), this, &kel_ch_offset::offset_keyboard_update_cb);
    limits = keyboard_limits{2, caption.c_str(), 0, 0, 0};
    update_input_limits();
    enable_keyboard_input(limits, input_buf, sizeof input_buf);
    refresh();
}

double kel_ch_offset::offset_range() {
    YControl* y = get_y_controller();
    return y && ch_id <= 3 ? y->get_bias_range(ch_id) : 0;
}

void kel_ch_offset::update_input_limits() {
    const double max = offset_range();
    limits.def_value = 0;
    limits.max_value = max;
    limits.min_value = -max;
    int type = 2, code = 4;
    YModel* m = channel_model(ch_id);
    if (m && ch_id <= 15 && m->has_cell(YCell::Unit)) {
        switch (m->get_unit()) {
        case 0: type = 2; code = 4; break;
        case 1: type = 16; code = 18; break;
        case 2: type = 15; code = 5; break;
        default: type = 14; code = 6; break;
        }
    }
    limits.type = type;
    set_unit_kind(static_cast<uint8_t>(code));
}

void kel_ch_offset::update_disp_format() {
    YControl* y = get_y_controller();
    if (!y)
        return;
    const double max = offset_range();
    const double s = y->get_scale_value(ch_id);
    std::printf("scale_value=%.12f\r\n", s);
    const int top = floor_log10(max), bottom = floor_log10(s / 50);
    std::printf("max_bit=%d,min_bit=%d\r\n", top, bottom);
    set_max_bit(static_cast<int8_t>(top));
    set_min_bit(static_cast<int8_t>(bottom));
    const int sel = get_sel_bit();
    if (sel < bottom || sel > top) {
        std::printf("sel_bit=%d\r\n", sel);
        set_sel_bit(static_cast<int8_t>(floor_log10(get_value())));
    }
}

void kel_ch_offset::refresh() {
    update_disp_format();
    update_input_limits();
    set_input_limits(limits);
    YModel* m = channel_model(ch_id);
    const double stored = m ? m->get_offset() : 0;
    set_value_quiet(ch_id <= 3 ? stored * probe_of(ch_id) : stored);
}

void kel_ch_offset::set_channel(uint8_t channel) {
    ch_id = channel;
    refresh();
}

void kel_ch_offset::apply_offset(double v) {
    std::printf("set_offset=%.12f\r\n", v);
    YModel* m = channel_model(ch_id);
    YControl* y = get_y_controller();
    if (!m || !y)
        return;
    if (ch_id <= 3)
        v /= probe_of(ch_id);
    const float old = m->get_offset();
    m->set_offset(static_cast<float>(v), true);
    if (old != m->get_offset() && m->get_active())
        hw_push_command(kHwCmdChannel);
    y->set_bias_voltage(ch_id, 0, true);
}

void kel_ch_offset::cb_offset_set(kas_event_t*) {
    std::printf("kel_ch_offset::cb_offset_set %f\r\n", get_value());
    apply_offset(get_value());
}

void kel_ch_offset::offset_keyboard_update_cb(kas_event_t*) { apply_offset(get_input_value()); }
