#pragma once
// The codes of the front panel, one table for every floor: the key codes the key-panel
// microcontroller sends (the keypad input device delivers them as the low 16 bits of an LVGL key
// value; remote key commands, the mouse wheel and the probe-head buttons use the same codes) and
// the panel LEDs of the knobs. A knob sends three codes: one step anticlockwise ("LEFT"), one
// step clockwise ("RIGHT") and a press.
#include <cstdint>

// Keys.
constexpr std::uint8_t KAE_KEY_UTILITY = 1;
constexpr std::uint8_t KAE_KEY_BUS = 2;
constexpr std::uint8_t KAE_KEY_DEMO = 3;
constexpr std::uint8_t KAE_KEY_ANALYZE = 16;
constexpr std::uint8_t KAE_KEY_QUICK = 17;
constexpr std::uint8_t KAE_KEY_MEASURE = 18;
constexpr std::uint8_t KAE_KEY_CURSOR = 19;
constexpr std::uint8_t KAE_KEY_CLEAR = 20;
constexpr std::uint8_t KAE_KEY_TRIGGER_MENU = 32;
constexpr std::uint8_t KAE_KEY_CH1 = 33;
constexpr std::uint8_t KAE_KEY_TOUCH_LOCK = 34;
constexpr std::uint8_t KAE_KEY_SEARCH = 35;
constexpr std::uint8_t KAE_KEY_CH2 = 36;
constexpr std::uint8_t KAE_KEY_MATH = 48;
constexpr std::uint8_t KAE_KEY_REF = 49;
constexpr std::uint8_t KAE_KEY_CH3 = 50;
constexpr std::uint8_t KAE_KEY_CH4 = 51;
constexpr std::uint8_t KAE_KEY_RUN_STOP = 64;
constexpr std::uint8_t KAE_KEY_AUTO = 65;
constexpr std::uint8_t KAE_KEY_AUTO_NORMAL = 67;
constexpr std::uint8_t KAE_KEY_FORCE = 68;
constexpr std::uint8_t KAE_KEY_HORIZONTAL_MENU = 80;
constexpr std::uint8_t KAE_KEY_SOURCE = 81;
constexpr std::uint8_t KAE_KEY_SINGLE = 82;
constexpr std::uint8_t KAE_KEY_SLOPE = 83;
constexpr std::uint8_t KAE_KEY_DEFAULT = 85;
// The probe-head buttons: the channel board sends KAE_KEY_PROBE_CH1 + channel (CH1..CH4).
constexpr std::uint8_t KAE_KEY_PROBE_CH1 = 89;
constexpr std::uint8_t KAE_KEY_PROBE_CH2 = 90;
// The digit keys of the timing analysis' hex boxes: the highlighted digit one to the left or to
// the right. The first shares its code with the CH4 probe-head button.
constexpr std::uint8_t KAE_KEY_DIGIT_LEFT = 92;
constexpr std::uint8_t KAE_KEY_DIGIT_RIGHT = 93;
// The two step directions of knob A that the mouse wheel imitates (wheel up, wheel down).
constexpr std::uint8_t KAE_KEY_STEP_UP = 95;
constexpr std::uint8_t KAE_KEY_STEP_DOWN = 96;
constexpr std::uint8_t KAE_KEY_STORAGE = 99;

// Knobs.
// Knob A, the multipurpose knob that value fields, tables and cursors follow.
constexpr std::uint8_t KAE_KEY_KNOB_A_LEFT = 127;
constexpr std::uint8_t KAE_KEY_KNOB_A_RIGHT = 128;
constexpr std::uint8_t KAE_KEY_KNOB_A_PRESS = 129;
// Timebase (horizontal scale).
constexpr std::uint8_t KAE_KEY_TIMEBASE_LEFT = 130;
constexpr std::uint8_t KAE_KEY_TIMEBASE_RIGHT = 131;
constexpr std::uint8_t KAE_KEY_TIMEBASE_PRESS = 132;
// Horizontal position.
constexpr std::uint8_t KAE_KEY_HPOS_LEFT = 133;
constexpr std::uint8_t KAE_KEY_HPOS_RIGHT = 134;
constexpr std::uint8_t KAE_KEY_HPOS_PRESS = 135;
// Trigger level.
constexpr std::uint8_t KAE_KEY_TRIG_LEVEL_LEFT = 136;
constexpr std::uint8_t KAE_KEY_TRIG_LEVEL_RIGHT = 137;
constexpr std::uint8_t KAE_KEY_TRIG_LEVEL_PRESS = 138;
// Vertical scale.
constexpr std::uint8_t KAE_KEY_VSCALE_LEFT = 142;
constexpr std::uint8_t KAE_KEY_VSCALE_RIGHT = 143;
constexpr std::uint8_t KAE_KEY_VSCALE_PRESS = 144;
// Vertical position.
constexpr std::uint8_t KAE_KEY_VPOS_LEFT = 145;
constexpr std::uint8_t KAE_KEY_VPOS_RIGHT = 146;
constexpr std::uint8_t KAE_KEY_VPOS_PRESS = 147;
// Knob B, the second multipurpose knob (digit selection of value fields).
constexpr std::uint8_t KAE_KEY_KNOB_B_LEFT = 148;
constexpr std::uint8_t KAE_KEY_KNOB_B_RIGHT = 149;
constexpr std::uint8_t KAE_KEY_KNOB_B_PRESS = 150;

// The panel LEDs of the two multipurpose knobs (indices of the panel LED state). Knob A's is
// lit while a value field or the cursor function owns the knob.
constexpr std::uint8_t KAE_LED_KNOB_A = 37;
constexpr std::uint8_t KAE_LED_KNOB_B = 38;
