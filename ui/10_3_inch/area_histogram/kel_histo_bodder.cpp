#include "ui/10_3_inch/area_histogram/kel_histo_bodder.h"

#include <cmath>

#include "usr_lib/Assistant.h"
#include "core/vertical/YControl.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
// Codes per voltage detent: 500 codes a division over 53 detents, as a single-precision factor.
constexpr float kCodesPerDetent = 9.433962f;
constexpr uint16_t kEdgeCells[4] = {kel_area_histo_control::kBindLeft, kel_area_histo_control::kBindRight,
                                    kel_area_histo_control::kBindTop, kel_area_histo_control::kBindBottom};
} // namespace

kel_histo_bodder::kel_histo_bodder(kel_obj* parent, const char* caption, uint8_t k)
    : kel_knob_box(parent, caption, 0), kind(static_cast<uint8_t>(k & 3)) {
    kel_area_histo_control::instance().bind(
        this, kel_area_histo_control::kBindIsOn | kel_area_histo_control::kBindChId | kEdgeCells[kind]);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_histo_bodder::on_knob);
    add_event(get_event_update(), this, &kel_histo_bodder::on_update);
    refresh();
}

void kel_histo_bodder::knob(uint8_t state) {
    event_value = state;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_histo_bodder::on_knob(kas_event_t*) {
    const int step = event_value == kStepUp ? 1 : event_value == kStepDown ? -1 : 0;
    kel_area_histo_control& c = kel_area_histo_control::instance();
    const int codes = static_cast<int>(std::trunc(step * kCodesPerDetent));
    switch (kind) {
    case kLeft: c.move_left(step, true); break;
    case kRight: c.move_right(step, true); break;
    case kTop: c.move_top(codes, true); break;
    default: c.move_bottom(codes, true); break;
    }
}

void kel_histo_bodder::refresh() {
    kel_area_histo_control& c = kel_area_histo_control::instance();
    double value = 0;
    int unit = 1;
    switch (kind) {
    case kLeft: value = c.get_left_time(); break;
    case kRight: value = c.get_right_time(); break;
    default: {
        value = kind == kTop ? c.get_top_voltage() : c.get_bottom_voltage();
        YControl* y = get_y_controller();
        unit = y ? y->get_unit(c.get_ch_id(), false) : 0;
        break;
    }
    }
    Assistant a;
    a.set_value(value, static_cast<short>(unit), MULTIPLE_UNITY);
    char text[16];
    if (!a.LogicValueToStr(text, sizeof text, 3, 5, false))
        text[0] = '\0';
    set_text(text);
}
