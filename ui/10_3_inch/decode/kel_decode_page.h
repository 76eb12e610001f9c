#pragma once
// The base of the protocol pages of the DECODE window: the page's Menu.txt section, its
// captions and choice texts by entry ("without menu", two "menu error" choices when missing).
#include "widgets/kel_page.h"

#include <cstdint>
#include <vector>

#include "widgets/keyboard_limits.h"

class DecodeControl;
class kel_buad_mul;
class kel_decode_level;
class kel_decode_page;
class kel_decode_source;
class kel_knob_box_num;
class kel_one_check_box;

class kel_decode_page : public kel_page {
public:
    kel_decode_page(kel_obj* parent, const char* menu_name);

    const char* item_caption(int k) const;
    std::vector<const char*> item_options(int k) const;
    // The bus being edited ("decode_bus_id").
    int edited_bus() const;

protected:
    // The controls of entry k, placed at (x, y); a button or edit width of 0 keeps the default.
    kel_decode_source* make_source(int k, int16_t width, bool digital, int line, int16_t x, int16_t y);
    kel_decode_level* make_level(int k, int line, int level, int16_t edit_width, int16_t x, int16_t y);
    kel_one_check_box* make_choice(int k, int16_t btn_width, int16_t x, int16_t y);
    // A whole-number box (keypad kind 7) that steps and takes typed values itself.
    kel_knob_box_num* make_number(int k, int def, int max, int min, int16_t edit_width, int16_t x, int16_t y);
    // A bit-rate list (keypad kind 9) whose item custom holds a typed rate.
    kel_buad_mul* make_rate(int k, int custom, double def, double max, double min, int16_t x, int16_t y);
    // The y that lies gap below o.
    static int16_t below(kel_obj* o, int gap);

    // Whether the decode controller is there; logged when not (the page then stays empty).
    bool controller_ready() const;

    // A bus's rate cell of the controller.
    using rate_getter = std::uint32_t (DecodeControl::*)(int bus) const;
    using rate_setter = bool (DecodeControl::*)(int bus, std::uint32_t rate, bool notify);
    // The edited bus takes the choice of a bit-rate list whose item `custom` holds a typed
    // rate: a preset (notifying when preset_notify), the stored rate again for the custom item
    // (notifying, so that its field shows it), 0 for an item past them.
    void write_rate_choice(const kel_buad_mul* list, const std::uint32_t* presets, int custom, rate_getter get,
                           rate_setter set, bool preset_notify);
    // The edited bus takes the typed rate of the list's custom item, when that item is selected.
    void write_custom_rate(kel_buad_mul* list, int custom, rate_setter set);

    DecodeControl* ctl = nullptr;
};


// Makes the page of a decode type on the window's background.
using decode_page_factory = kel_decode_page* (*)(kel_obj* parent);
// Registers the page of a decode type 0..14.
void register_decode_page(int type, decode_page_factory make);
// The page of a type (a type outside 0..14 has the UART page); null while none is registered.
decode_page_factory decode_page_for(int type);
// Registers the pages of this folder.
void register_decode_pages();
