#include "widgets/kel_threshold_box.h"

namespace {
constexpr int kKindVoltage = 2;
constexpr double kMaxVolts = 20;
}

kel_threshold_box::kel_threshold_box(kel_obj* parent, const char* title, uint8_t layout)
    : kel_knob_box(parent, title, layout) {
    limits.type = kKindVoltage;
    limits.title = title;
    limits.def_value = 0;
    limits.max_value = kMaxVolts;
    limits.min_value = 0;
    enable_keyboard_input(limits, result_buf, sizeof result_buf);
}
