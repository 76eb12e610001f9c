#pragma once
// The front panel as the key and LED test screens draw it: one row per key or LED picture, with
// the key code the panel sends and the panel LED it lights. Pictures are named without their
// folder ("self_test/hd_test/") and without ".png"; the picture generator draws the same set.
#include <array>
#include <cstdint>

struct key_test_record {
    enum Type : std::uint8_t { led_only = 0, key_only = 1, key_with_led = 2 };
    Type type;
    int key_id;   // key code as the keypad input device delivers it
    int led_id;   // panel LED 0..38 (unused by key-only rows)
    const char* img;
    const char* img_check;
    const char* led_off;  // null for keys without LED
    const char* led_on;
    std::int16_t x, y;
};

inline constexpr const char* kKeyTestPictureDir = "self_test/hd_test/";
inline constexpr int kKeyTestRecords = 58;
// Record 13, the Run/Stop key: its LED is driven through the key-panel command, not the state.
inline constexpr int kRunStopRecord = 13;
inline constexpr const char* kRunStopStopPicture = "stop_check";

using KT = key_test_record;
// clang-format off
inline constexpr std::array<key_test_record, kKeyTestRecords> kKeyTestTable = {{
    {KT::key_only, 18, 0, "meas", "menu_check", nullptr, nullptr, 399, 25},
    {KT::key_only, 19, 0, "cursor", "menu_check", nullptr, nullptr, 488, 25},
    {KT::key_only, 16, 0, "analyze", "analyze_check", nullptr, nullptr, 577, 25},
    {KT::key_only, 127, 0, "l_left", "l_left_check", nullptr, nullptr, 401, 160},
    {KT::key_only, 129, 0, "mpp_a", "l_knob_check", nullptr, nullptr, 416, 147},
    {KT::key_only, 128, 0, "l_right", "l_right_check", nullptr, nullptr, 489, 160},
    {KT::led_only, 128, 37, "rotate", "rotate_check", "rotate", "rotate_check", 499, 130},
    {KT::key_only, 148, 0, "l_left", "l_left_check", nullptr, nullptr, 568, 160},
    {KT::key_only, 150, 0, "mpp_b", "l_knob_check", nullptr, nullptr, 582, 147},
    {KT::key_only, 149, 0, "l_right", "l_right_check", nullptr, nullptr, 657, 160},
    {KT::led_only, 128, 38, "rotate", "rotate_check", "rotate", "rotate_check", 664, 130},
    {KT::key_with_led, 67, 27, "auto_normal", "auto_normal_check", "auto_normal_led", "auto_normal_led_check", 709, 116},
    {KT::key_only, 65, 0, "autoset", "autoset_check", nullptr, nullptr, 773, 151},
    {KT::key_with_led, 64, 0, "run_stop", "run_stop_check", "run_stop_led", "run_check", 836, 116},
    {KT::key_only, 68, 0, "force", "force_check", nullptr, nullptr, 709, 187},
    {KT::key_with_led, 82, 1, "single", "single_check", "single_led", "single_led_check", 836, 187},
    {KT::key_only, 17, 0, "quick", "s_menu_check", nullptr, nullptr, 690, 255},
    {KT::key_only, 20, 0, "clear", "s_menu_check", nullptr, nullptr, 759, 255},
    {KT::key_with_led, 34, 2, "touch_lock", "s_menu_check", "menu_led", "s_menu_check", 839, 255},
    {KT::key_only, 85, 0, "default", "s_menu_check", nullptr, nullptr, 908, 255},
    {KT::key_with_led, 35, 23, "quick", "s_menu_check", "menu_led", "s_menu_check", 690, 305},
    {KT::key_with_led, 84, 24, "clear", "s_menu_check", "menu_led", "s_menu_check", 759, 305},
    {KT::key_with_led, 87, 25, "touch_lock", "s_menu_check", "menu_led", "s_menu_check", 839, 305},
    {KT::key_with_led, 88, 26, "default", "s_menu_check", "menu_led", "s_menu_check", 908, 305},
    {KT::key_only, 130, 0, "l_left", "l_left_check", nullptr, nullptr, 401, 279},
    {KT::key_only, 132, 32, "hoiz", "l_knob_check", nullptr, nullptr, 415, 263},
    {KT::key_only, 131, 0, "l_right", "l_right_check", nullptr, nullptr, 489, 279},
    {KT::key_only, 133, 0, "s_left", "s_left_check", nullptr, nullptr, 598, 285},
    {KT::key_only, 135, 33, "h_pos", "s_knob_check", nullptr, nullptr, 610, 275},
    {KT::key_only, 134, 0, "s_right", "s_right_check", nullptr, nullptr, 664, 285},
    {KT::key_only, 136, 0, "l_left", "l_left_check", nullptr, nullptr, 765, 379},
    {KT::key_only, 138, 36, "trigger", "l_knob_check", nullptr, nullptr, 781, 363},
    {KT::key_only, 137, 0, "l_right", "l_right_check", nullptr, nullptr, 854, 379},
    {KT::key_with_led, 33, 11, "ch1", "s_menu_check", "menu_led", "s_menu_check", 393, 370},
    {KT::key_with_led, 36, 10, "ch2", "s_menu_check", "menu_led", "s_menu_check", 466, 370},
    {KT::key_with_led, 50, 9, "ch3", "s_menu_check", "menu_led", "s_menu_check", 534, 370},
    {KT::key_with_led, 51, 8, "ch4", "s_menu_check", "menu_led", "s_menu_check", 604, 370},
    {KT::led_only, 18, 16, "rise", "rise_check", "rise", "rise_check", 727, 473},
    {KT::led_only, 18, 14, "ready", "ready_check", "ready", "ready_check", 790, 473},
    {KT::led_only, 18, 12, "1", "1_led", "1", "1_led", 860, 473},
    {KT::led_only, 18, 22, "2", "2_led", "2", "2_led", 891, 473},
    {KT::led_only, 18, 15, "fall", "fall_check", "fall", "fall_check", 727, 502},
    {KT::led_only, 18, 13, "trigd", "trigd_check", "trigd", "trigd_check", 790, 512},
    {KT::led_only, 18, 20, "3", "3_led", "3", "3_led", 860, 512},
    {KT::led_only, 18, 21, "4", "4_led", "4", "4_led", 891, 512},
    {KT::key_only, 142, 0, "l_left", "l_left_check", nullptr, nullptr, 401, 448},
    {KT::key_only, 144, 34, "v_scale", "l_knob_check", nullptr, nullptr, 416, 434},
    {KT::key_only, 143, 0, "l_right", "l_right_check", nullptr, nullptr, 489, 448},
    {KT::key_only, 145, 0, "s_left", "s_left_check", nullptr, nullptr, 598, 453},
    {KT::key_only, 147, 35, "v_pos", "s_knob_check", nullptr, nullptr, 609, 444},
    {KT::key_only, 146, 0, "s_right", "s_right_check", nullptr, nullptr, 664, 453},
    {KT::key_only, 83, 0, "slope", "s_menu_check", nullptr, nullptr, 716, 540},
    {KT::key_only, 32, 0, "menu", "s_menu_check", nullptr, nullptr, 786, 540},
    {KT::key_only, 81, 0, "source", "s_menu_check", nullptr, nullptr, 856, 540},
    {KT::key_with_led, 48, 7, "math", "s_menu_check", "menu_led", "s_menu_check", 396, 540},
    {KT::key_with_led, 49, 6, "ref", "s_menu_check", "menu_led", "s_menu_check", 463, 540},
    {KT::led_only, 0, 0, "none", "none", "none", "none", 0, 0},
    {KT::led_only, 0, 0, "none", "none", "none", "none", 0, 0},
}};
// clang-format on

// The LED order of the knob in LED mode (record numbers); positions 24 (all off) and 25 (all
// on) follow it.
inline constexpr std::array<int, 24> kLedRotateOrder = {6,  10, 11, 13, 15, 18, 20, 21, 22, 23, 33, 34,
                                                        35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 54, 55};
inline constexpr int kLedPosAllOff = 24;
inline constexpr int kLedPosAllOn = 25;

// The touch test's cells.
inline constexpr int kTouchCells = 160;
inline constexpr int kTouchCellsPerRow = 16;
inline constexpr const char* kTouchOffPicture = "self_test/touch_test/touch_off_7inch.png";
inline constexpr const char* kTouchOnPicture = "self_test/touch_test/touch_on_7inch.png";
inline constexpr const char* kTestBackground = "self_test/blak_bg.png";
