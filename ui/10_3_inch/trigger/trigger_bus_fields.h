#pragma once
// Pieces the serial-bus trigger views share: the rate lists with their custom item, and the
// value/mask pattern fields written mask first (quietly) and value second (notifying), so a
// bound observer refreshes once and sees both.
#include <cstdint>
#include <vector>

class kel_buad_mul;
class kel_hex_box_title;
class kel_obj;
class kel_trigger_conf_base;

// A bit-rate list of the view's menu entry k with the keypad of kind 9.
kel_buad_mul* make_rate_list(kel_trigger_conf_base* view, int k, uint8_t custom, double def, double max, double min,
                             uint16_t width);
// The list entry holding rate among the n presets, or -1.
int rate_entry(const uint32_t* presets, int n, uint32_t rate);
// Selects the preset holding rate, else the custom item showing rate.
void show_rate(kel_buad_mul* list, const uint32_t* presets, int n, uint32_t rate);

// The first n bytes of a pattern field's value and mask (rest untouched).
void read_pattern(kel_hex_box_title* field, uint8_t* value, uint8_t* mask, int n);
