#include "ui/10_3_inch/decode/kel_decode_level.h"

#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int kLastLine = 18, kLaLow = 254, kLaHigh = 255;
constexpr int kVoltageKeyboard = 2;
DecodeControl* control() { return DecodeControl::instance(); }
} // namespace

kel_decode_level::kel_decode_level(kel_obj* parent, const char* caption, int l, int lv)
    : kel_knob_box(parent, caption, 0), level(static_cast<std::int16_t>(lv)), line(static_cast<std::int16_t>(l)) {
    DecodeControl* c = control();
    YControl* y = get_y_controller();
    if (c && line >= 0 && line <= kLastLine)
        for (int b = 0; b <= 4; ++b)
            c->bind_decode_src(b, this);
    for (int ch = 0; ch < 4; ++ch) {
        if (c)
            c->bind_decode_level(ch, this);
        if (YModel* m = y ? y->get_model(ch) : nullptr) {
            m->bind_scale(this);
            m->bind_position(this);
        }
    }
    add_event(get_event_update(), this, &kel_decode_level::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_level::knob_step);
    add_event(get_event_keyboard(), this, &kel_decode_level::keyboard_entry);
    update_display();
    limits.type = kVoltageKeyboard;
    limits.title = caption;
    update_range();
    enable_keyboard_input(limits, entry_text, sizeof entry_text);
}

int kel_decode_level::channel() const {
    if (line == kLaLow)
        return 0;
    if (line == kLaHigh)
        return 1;
    DecodeControl* c = control();
    return c ? c->get_decode_src(c->get_active_bus_id(), line) : 0;
}

void kel_decode_level::cb_update(kas_event_t*) {
    update_display();
    update_range();
}

void kel_decode_level::update_display() {
    DecodeControl* c = control();
    if (!c)
        return;
    bus = c->get_active_bus_id();
    const bool decode_line = line >= 0 && line <= kLastLine;
    if (decode_line && c->get_decode_src(bus, line) > DECODE_SRC_LAST_ANALOG) {
        set_hidden(true);
        return;
    }
    bool hidden = false;
    if (decode_line && bus < 4) {
        const int type = c->get_decode_type(bus);
        const int format = c->get_i2s_format(bus);
        hidden = (type == DECODE_TYPE_SPI && c->get_spi_idle(bus) == 0 && line == 2) ||
                 (type == DECODE_TYPE_I2S && ((line == 3 && format <= 2) || (line == 2 && format == 3)));
    }
    set_hidden(hidden);
    char text[10];
    c->get_voltage_str(channel(), level, text, sizeof text);
    set_text(text);
}

void kel_decode_level::update_range() {
    DecodeControl* c = control();
    YControl* y = get_y_controller();
    if (!c || !y)
        return;
    const int ch = channel();
    if (ch > DECODE_SRC_LAST_ANALOG)
        return;
    const double s = y->get_scale_text(ch);
    YModel* m = y->get_model(ch);
    const double p = m ? m->get_position() : 0;
    limits.max_value = s / 500 * (2000 - p);
    limits.min_value = -(s / 500 * (2000 + p));
    set_input_limits(limits);
    set_unit(static_cast<std::uint16_t>(y->get_unit(ch, false)));
}

void kel_decode_level::mark_logic_analyzer() const {
    if (line == kLaLow || line == kLaHigh)
        hw_push_command(kHwCmdLogicAnalyzer);
}

void kel_decode_level::knob_step(kas_event_t*) {
    DecodeControl* c = control();
    if (!c)
        return;
    const int ch = channel();
    const std::uint8_t state = get_event_value();
    if (state == kStepDown)
        c->adjust_position_steps(ch, level, -1);
    else if (state == kStepUp)
        c->adjust_position_steps(ch, level, +1);
    else
        return;
    mark_logic_analyzer();
}

void kel_decode_level::keyboard_entry(kas_event_t*) {
    DecodeControl* c = control();
    YControl* y = get_y_controller();
    if (!c || !y)
        return;
    const int ch = channel();
    if (ch < 0 || ch > DECODE_SRC_LAST_ANALOG)
        return;
    LogicValue lv;
    const double per_division = y->get_scale_value(ch, &lv);
    if (per_division == 0)
        return;
    Assistant a;
    a.set_value(0, lv.oUnit.unit, MULTIPLE_UNITY);
    const double v = a.parse_value(entry_text, static_cast<int>(std::strlen(entry_text)));
    c->set_bus_pos(ch, level, static_cast<int>(std::round(v * 500.0 / per_division)), true);
    mark_logic_analyzer();
}
