#pragma once
// Pieces the serial-bus trigger views share: the rate lists with their custom item, and the
// value/mask pattern fields written mask first (quietly) and value second (notifying), so a
// bound observer refreshes once and sees both.
#include <cstdint>
#include <vector>

#include "widgets/keyboard_limits.h"

class kel_buad_mul;
class kel_hex_box_title;
class kel_knob_box_unit;
class kel_obj;
class kel_trigger_conf_base;

// The CAN arbitration rates (the custom entry follows them) and the CAN FD data-phase rates.
constexpr int kCanRateCount = 23, kCanFdRateCount = 10;
extern const uint32_t kCanRates[kCanRateCount];
extern const uint32_t kCanFdRates[kCanFdRateCount];
// Keypad limits of a whole-number box (keyboard kind 7).
keyboard_limits integer_limits(const char* title, double def, double max, double min);

// The sample-point box of menu entry k: percent of the bit time, 30 to 90.
kel_knob_box_unit* make_sample_point(kel_trigger_conf_base* view, int k);
// A bit-rate list of the view's menu entry k with the keypad of kind 9.
kel_buad_mul* make_rate_list(kel_trigger_conf_base* view, int k, uint8_t custom, double def, double max, double min,
                             uint16_t width);
// The list entry holding rate among the n presets, or -1.
int rate_entry(const uint32_t* presets, int n, uint32_t rate);
// Selects the preset holding rate, else the custom item showing rate.
void show_rate(kel_buad_mul* list, const uint32_t* presets, int n, uint32_t rate);

// The first n bytes of a pattern field's value and mask (rest untouched).
void read_pattern(kel_hex_box_title* field, uint8_t* value, uint8_t* mask, int n);
