#include "ui/10_3_inch/timing_analyze/kel_analyze_time.h"

namespace {
constexpr int kTimeKeyboard = 0;
constexpr int16_t kWidth = 150;
constexpr uint8_t kDigits = 7, kTimeFamily = 2, kCaptionAbove = 1;
constexpr int8_t kMaxBit = 1, kMinBit = -9;
} // namespace

kel_analyze_time::kel_analyze_time(kel_obj* parent, const char* cap, int, double def, double min, double max)
    : kel_spinbox_copy_title(parent, cap, kWidth, kDigits, kMaxBit, kMinBit, kTimeFamily, kCaptionAbove),
      caption(cap), def_value(def) {
    limits = keyboard_limits{kTimeKeyboard, caption, def_value, max, min};
    enable_keyboard_input(limits, result, sizeof result);
}

void kel_analyze_time::set_range(double max, double min) {
    if (def_value < min)
        def_value = min;
    if (def_value > max)
        def_value = max;
    limits = keyboard_limits{kTimeKeyboard, caption, def_value, max, min};
    set_input_limits(limits);
}
