#pragma once
// Controls the serial-bus trigger views build from their Menu.txt entries, and the value and
// mask pairs of their hex fields (mask bit 1 = don't care, least significant byte first).
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/trigger/TriggerControl.h"
#include "toolkit/lvgl.h"

class kel_trigger_conf_base;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;
class kel_knob_box_num;
class kel_obj;

// A list of entry k's choices.
kel_drop_btn_title* make_entry_list(kel_trigger_conf_base* page, int k, uint16_t width);
// A button row of entry k's choices, buttons btn_width wide.
kel_one_check_box* make_entry_buttons(kel_trigger_conf_base* page, int k, int16_t btn_width);
kel_hex_box_title* make_entry_hex(kel_trigger_conf_base* page, int k, uint8_t bits, uint8_t groups,
                                  int16_t width);
// A whole-number box of keypad kind 7 that the owner writes itself.
kel_knob_box_num* make_entry_count(kel_trigger_conf_base* page, int k, int def, int min, int max,
                                   int16_t width);
// Gives a count box new limits (keypad kind 7) with its caption.
void set_count_limits(kel_knob_box_num* box, int def, int min, int max);

// The first n bytes (at most 16) of a hex field's pattern and mask; the rest zero.
struct hex_pair {
    uint8_t value[16] = {};
    uint8_t mask[16] = {};
};
hex_pair read_hex(kel_hex_box_title* field, int n);
// Writes a hex field's first n bytes to a value and mask pair of the trigger model: the mask
// quietly first, then the value (notifying when asked), so that observers refresh once and see
// both. Nothing without the controller.
class TriggerControl;
using trigger_bytes_setter = bool (TriggerControl::*)(const unsigned char*, std::uint32_t, bool);
void write_hex_pair(kel_hex_box_title* field, int n, trigger_bytes_setter mask, trigger_bytes_setter value,
                    bool notify);

// The bottom of the lowest of the controls (absent ones are skipped).
int16_t lowest_bottom(std::initializer_list<kel_obj*> controls);

// The controller a view builds its controls against: null (the view stays empty) without the
// controller, which is logged, or without the page's own object.
TriggerControl* trigger_page_controller(const kel_trigger_conf_base* page);

// A choice setting of the trigger model: (choice, notify).
using trigger_choice_setter = bool (TriggerControl::*)(std::uint8_t, bool);

// Writes the selected choice of a list or button row through its setter, notifying; nothing
// when none is selected or there is no controller.
template <typename Choices>
void write_choice(const Choices* box, trigger_choice_setter set) {
    const int i = box->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && i >= 0)
        (t->*set)((std::uint8_t)i, true);
}

// Of the lists or button rows given with their setters, the one whose object is `target`
// writes its selected choice (notifying); nothing when none is selected.
template <typename Choices>
void write_choice_at(TriggerControl* t, const lv_obj_t* target,
                     std::initializer_list<std::pair<Choices*, trigger_choice_setter>> cells) {
    for (const auto& [box, set] : cells)
        if (box->obj == target && box->get_selected() >= 0)
            (t->*set)((std::uint8_t)box->get_selected(), true);
}
