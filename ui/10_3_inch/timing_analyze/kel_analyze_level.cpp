#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"

namespace {
constexpr int kVoltKeyboard = 2;
constexpr int16_t kWidth = 150;
constexpr uint8_t kDigits = 6, kVoltFamily = 4, kCaptionAbove = 1;
constexpr int8_t kMaxBit = 3, kMinBit = -3;
} // namespace

kel_analyze_level::kel_analyze_level(kel_obj* parent, const char* caption, int, double def, double min, double max)
    : kel_spinbox_copy_title(parent, caption, kWidth, kDigits, kMaxBit, kMinBit, kVoltFamily, kCaptionAbove) {
    limits = keyboard_limits{kVoltKeyboard, caption, def, max, min};
    enable_keyboard_input(limits, result, sizeof result);
}

void kel_analyze_level::set_range(double max, double min) {
    limits.max_value = max;
    limits.min_value = min;
    set_input_limits(limits);
}
