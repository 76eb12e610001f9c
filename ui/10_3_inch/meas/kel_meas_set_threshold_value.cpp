#include "ui/10_3_inch/meas/kel_meas_set_threshold_value.h"

#include "usr_lib/Assistant.h"
#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "toolkit/lvgl.h"

#include <string>

namespace {

constexpr int kNumberKeyboard = 7;
constexpr std::uint8_t kAmplitudeItem = 5;  // its unit is the source's own unit

struct ValueLimits {
    double def, max, min;
};
constexpr ValueLimits kLimits[3] = {{0, 2000000, -1800000}, {0, 1900000, -1900000}, {0, 1800000, -2000000}};

keyboard_limits limits_for(const char* title, std::uint8_t level) {
    keyboard_limits l;
    l.type = kNumberKeyboard;
    l.title = title;
    l.def_value = kLimits[level].def;
    l.max_value = kLimits[level].max;
    l.min_value = kLimits[level].min;
    return l;
}

MeasRealCell* value_cell(std::uint8_t src, std::uint8_t level) {
    MeasModel* m = kel_meas_control::instance().model();
    if (!m || src >= MEAS_THRESHOLD_SOURCES)
        return nullptr;
    switch (level) {
    case 0: return m->threshold_value_high[src];
    case 1: return m->threshold_value_mid[src];
    case 2: return m->threshold_value_low[src];
    default: return nullptr;
    }
}

// Sources 0..7 are channel ids 0..7.
int channel_of(std::uint8_t src) { return src; }

} // namespace

kel_meas_set_threshold_value::kel_meas_set_threshold_value(kel_obj* parent, const char* title, std::uint8_t flag,
                                                           std::uint8_t src_, std::uint8_t level_)
    : kel_knob_box_unit(parent, title, nullptr, UNIT_NONE, MULTIPLE_UNITY, flag), src(src_),
      level(level_ > 2 ? 2 : level_) {
    // The base's VALUE_CHANGED and keyboard handlers are the overrides below.
    if (MeasRealCell* c = value_cell(src, level))
        c->bind(this);
    add_event(get_event_update(), this, &kel_meas_set_threshold_value::update_text);
    limits = limits_for(title, level);
    enable_keyboard_input(limits, input_text, sizeof input_text);

    unit_watch = new kel_label(this);
    unit_watch->set_hidden(true);
    const int ch = channel_of(src);
    if (ch <= 3) {
        YControl* y = get_y_controller();
        if (YModel* m = y ? y->get_model(ch) : nullptr)
            m->bind_unit(unit_watch);
    } else if (math_controller_exists()) {
        MathControl* mc = get_math_controller();
        mc->bind_src1(ch, unit_watch);
        mc->bind_src2(ch, unit_watch);
        mc->bind_base_opt(ch, unit_watch);
        mc->bind_expression_unit(ch, unit_watch);
        mc->bind_math_type(ch, unit_watch);
    }
    unit_watch->add_event(get_event_update(), this, &kel_meas_set_threshold_value::cb_unit_changed);
    update_unit();
    update_text(nullptr);
}

kel_meas_set_threshold_value::~kel_meas_set_threshold_value() = default;

double kel_meas_set_threshold_value::read_level() const {
    kel_meas_control& m = kel_meas_control::instance();
    switch (level) {
    case 0: return m.get_threshold_value_high(src);
    case 1: return m.get_threshold_value_mid(src);
    default: return m.get_threshold_value_low(src);
    }
}

void kel_meas_set_threshold_value::write_level(double v) {
    kel_meas_control& m = kel_meas_control::instance();
    switch (level) {
    case 0: m.set_threshold_value_high(src, v, true); break;
    case 1: m.set_threshold_value_mid(src, v, true); break;
    default: m.set_threshold_value_low(src, v, true); break;
    }
}

void kel_meas_set_threshold_value::update_unit() {
    YControl* y = get_y_controller();
    const int u = y ? y->get_unit(channel_of(src), false) : UNIT_NONE;
    unit = static_cast<std::uint16_t>(u);
    set_unit(unit);
}

void kel_meas_set_threshold_value::cb_unit_changed(kas_event_t*) {
    update_unit();
    update_text(nullptr);
}

void kel_meas_set_threshold_value::update_text(kas_event_t*) {
    Assistant a;
    a.set_value(read_level(), UNIT_NONE, MULTIPLE_UNITY);
    char number[20] = {};
    a.LogicValueToStr(number, sizeof number, 4, 5, false);
    const std::string text = std::string(number) + kel_meas_control::instance().get_item_unit_text(kAmplitudeItem, src);
    set_text(text.c_str());
}

void kel_meas_set_threshold_value::value_changed_handle(kas_event_t* e) { cb_threshold_value(e); }

void kel_meas_set_threshold_value::cb_threshold_value(kas_event_t*) {
    const double v = read_level();
    // The larger of a tenth of the shown multiplier and one vertical position step, the model's
    // own gap between levels.
    const double step = kel_meas_control::instance().threshold_step(src, level);
    if (get_event_value() == kStepDown)
        write_level(v - step);
    else if (get_event_value() == kStepUp)
        write_level(v + step);
    else
        write_level(v);
}

void kel_meas_set_threshold_value::cb_keyboard_input(kas_event_t*) { write_level(get_input_value()); }
