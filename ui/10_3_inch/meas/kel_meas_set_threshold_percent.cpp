#include "ui/10_3_inch/meas/kel_meas_set_threshold_percent.h"

#include <cstdio>

#include "data/lvgl_interface/kel_custom_events.h"
#include "core/measure/kel_meas_control.h"
#include "toolkit/lvgl.h"

namespace {

constexpr int kPercentKeyboard = 3;

struct PercentLimits {
    double def, max, min;
};
// Per level: the cell's default and range, as the keyboard offers them.
constexpr PercentLimits kLimits[3] = {{90, 95, 7}, {50, 94, 6}, {10, 93, 5}};

MeasU8Cell* percent_cell(std::uint8_t src, std::uint8_t level) {
    MeasModel* m = kel_meas_control::instance().model();
    if (!m || src >= MEAS_THRESHOLD_SOURCES)
        return nullptr;
    switch (level) {
    case 0: return m->threshold_percent_high[src];
    case 1: return m->threshold_percent_mid[src];
    case 2: return m->threshold_percent_low[src];
    default: return nullptr;
    }
}

} // namespace

kel_meas_set_threshold_percent::kel_meas_set_threshold_percent(kel_obj* parent, const char* title,
                                                               std::uint8_t flag, std::uint8_t src_,
                                                               std::uint8_t level_)
    : kel_knob_box(parent, title, flag), src(src_), level(level_ > 2 ? 2 : level_) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_set_threshold_percent::cb_threshold_percent);
    if (MeasU8Cell* c = percent_cell(src, level))
        c->bind(this);
    add_event(get_event_update(), this, &kel_meas_set_threshold_percent::update_text);
    limits.type = kPercentKeyboard;
    limits.title = title;
    limits.def_value = kLimits[level].def;
    limits.max_value = kLimits[level].max;
    limits.min_value = kLimits[level].min;
    enable_keyboard_input(limits, input_text, sizeof input_text);
    add_event(get_event_keyboard(), this, &kel_meas_set_threshold_percent::cb_keyboard_input);
    update_text(nullptr);
}

kel_meas_set_threshold_percent::~kel_meas_set_threshold_percent() = default;

int kel_meas_set_threshold_percent::read_level() const {
    kel_meas_control& m = kel_meas_control::instance();
    switch (level) {
    case kHigh: return m.get_threshold_percent_high(src);
    case kMid: return m.get_threshold_percent_mid(src);
    default: return m.get_threshold_percent_low(src);
    }
}

void kel_meas_set_threshold_percent::write_level(int percent) {
    // The model clamps to the cell's range; the box only keeps the byte from wrapping.
    const std::uint8_t p = static_cast<std::uint8_t>(percent < 0 ? 0 : (percent > 255 ? 255 : percent));
    kel_meas_control& m = kel_meas_control::instance();
    switch (level) {
    case kHigh: m.set_threshold_percent_high(src, p, true); break;
    case kMid: m.set_threshold_percent_mid(src, p, true); break;
    default: m.set_threshold_percent_low(src, p, true); break;
    }
}

void kel_meas_set_threshold_percent::update_text(kas_event_t*) {
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", read_level());
    set_text(text);
}

void kel_meas_set_threshold_percent::cb_threshold_percent(kas_event_t*) {
    int v = read_level();
    if (get_event_value() == kStepDown)
        v -= 1;
    else if (get_event_value() == kStepUp)
        v += 1;
    write_level(v);
}

void kel_meas_set_threshold_percent::cb_keyboard_input(kas_event_t*) {
    const double typed = get_input_value();
    // The fraction is dropped: 42.9 stores 42.
    write_level(typed <= 0 ? 0 : (typed >= 255 ? 255 : static_cast<int>(typed)));
}
