#include "ui/10_3_inch/trigger/kel_trigger_level.h"

#include <cmath>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kResultSize = 256;
constexpr int kVoltKeyboard = 2;
constexpr int kFirstDigital = 4, kLastDigital = 19, kExt = 20, kExt5 = 21, kAcLine = 22;
constexpr short kUnitVolt = 3;
constexpr int kPixelsPerDivision = 53;

bool is_analog(int src) { return src >= 0 && src <= 3; }
} // namespace

kel_trigger_level::kel_trigger_level(kel_obj* parent, const char* caption, int r, int level)
    : kel_knob_box(parent, caption, 0), row((int16_t)r), trigger_level_id((int16_t)(level == 1 ? 1 : 0)) {
    result_buf = new char[kResultSize]();
    if (TriggerControl* t = get_trigger_controller()) {
        t->bind_trigger_src(0, this);
        t->bind_position0(this);
        t->bind_position1(this);
        t->bind_voltage0(this);
        t->bind_voltage1(this);
    }
    if (YControl* y = get_y_controller())
        for (int ch = 0; ch < 4; ch++)
            if (YModel* m = y->get_model(ch))
                m->bind_scale(this);
    add_event(get_event_update(), this, &kel_trigger_level::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_level::cb_change_value);
    add_event(get_event_keyboard(), this, &kel_trigger_level::cb_keyboard_input);
    limits.type = kVoltKeyboard;
    limits.title = caption;
    limits.def_value = 0;
    // The range goes into the limits record first: enabling the keyboard takes the record's
    // range, and a record left at [0, 0] clamps the first typed level to 0.
    cb_update(nullptr);
    enable_keyboard_input(limits, result_buf, 20);
}

kel_trigger_level::~kel_trigger_level() { delete[] result_buf; }

int kel_trigger_level::text_to_position(int src, const char* text) {
    if (!text)
        return 0;
    double per_division = 0;
    short unit = kUnitVolt;
    if (is_analog(src)) {
        YControl* y = get_y_controller();
        LogicValue lv;
        per_division = y ? y->get_scale_value(src, &lv) : 0;
        unit = lv.oUnit.unit;
    } else if (src == kExt || src == kExt5) {
        TriggerControl* t = get_trigger_controller();
        per_division = t ? t->get_level_unit(src) : 0;
    }
    if (per_division == 0)
        return 0;
    Assistant a;
    a.set_value(0, unit, MULTIPLE_UNITY);
    const double v = a.parse_value(text, (int)std::strlen(text));
    return (int)std::round(v * 500.0 / per_division);
}

void kel_trigger_level::cb_update(kas_event_t*) {
    refresh();
    if (TriggerControl* t = get_trigger_controller())
        update_range(t->get_trigger_src(0, row));
}

void kel_trigger_level::refresh() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int src = t->get_trigger_src(0, row);
    if ((src >= kFirstDigital && src <= kLastDigital) || src == kAcLine) {
        set_hidden(true);
        return;
    }
    char text[50] = {};
    if (trigger_level_id == 0)
        t->format_voltage0(src, row, text, sizeof text);
    else
        t->format_voltage1(src, row, text, sizeof text);
    set_text(text);
    bool hide = false;
    const uint8_t type = t->get_trigger_type(0);
    if (type == TRIG_TYPE_SPI && row == 2)
        hide = t->get_spi_bit_order() == 0;
    else if (type == TRIG_TYPE_I2S && row == 2)
        hide = t->get_i2s_format() == 3;
    else if (type == TRIG_TYPE_I2S && row == 3)
        hide = t->get_i2s_format() <= 2;
    set_hidden(hide);
}

void kel_trigger_level::update_range(int src) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    if (is_analog(src)) {
        YControl* y = get_y_controller();
        if (!y)
            return;
        const double s = y->get_scale_text(src);
        limits.max_value = t->get_level_pos_max(src) * s / 500.0;
        limits.min_value = t->get_level_pos_min(src) * s / 500.0;
        set_unit((uint16_t)y->get_unit(src, false));
    } else if (src == kExt) {
        double lo = 0, hi = 0;
        t->get_level_range(src, &lo, &hi);
        limits.max_value = hi;
        limits.min_value = lo;
    } else {
        return;
    }
    set_input_range(limits.max_value, limits.min_value);
}

void kel_trigger_level::point_level_knob(int src) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    // The front-panel level knob reads the selections of set 0.
    (void)src;
    t->set_trigger_src_select(0, (uint8_t)row, true);
    t->set_trigger_level_select(0, (uint8_t)trigger_level_id, true);
}

void kel_trigger_level::cb_change_value(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int src = t->get_trigger_src(0, row);
    const int steps = event_value == kStepUp ? 1 : event_value == kStepDown ? -1 : 0;
    const int units = steps * 500 / kPixelsPerDivision;
    if (trigger_level_id == 0)
        t->adjust_position(src, row, units);
    else
        t->adjust_position1(src, row, units);
    point_level_knob(src);
    refresh();
}

void kel_trigger_level::cb_keyboard_input(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int src = t->get_trigger_src(0, row);
    const int pos = text_to_position(src, result_buf);
    LogicValue v;
    if (trigger_level_id == 0) {
        t->set_position0(src, row, pos, true);
        t->adjust_position(src, row, 0);
        if (t->get_trigger_voltage(0, row, &v))
            t->set_voltage0(0, row, (float)v.Value, true);
    } else {
        t->set_position1(src, row, pos, true);
        t->adjust_position1(src, row, 0);
        if (t->get_trigger_voltage1(0, row, &v))
            t->set_voltage1(0, row, (float)v.Value, true);
    }
    point_level_knob(src);
    refresh();
}
