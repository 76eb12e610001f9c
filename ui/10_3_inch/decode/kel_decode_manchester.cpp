#include "ui/10_3_inch/decode/kel_decode_manchester.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int kCustom = static_cast<int>(std::size(kManchesterRates));
constexpr int16_t kSourceX = 10, kModeX = 280, kLevelX = 560;

// A field's cell, reached through plain functions: the checked build misreads a table of
// member-function pointers (the plain build reads it right).
using getter = std::uint8_t (*)(const DecodeControl&, int bus);
using setter = bool (*)(DecodeControl&, int bus, std::uint8_t value, bool notify);
// A frame-layout box: its menu entry, column, row, keypad limits and cell. The field cells
// hold 0..31, so their boxes stop there too.
struct field_spec {
    int entry;
    int16_t x;
    int row;
    int def, max, min;
    getter get;
    setter set;
};
#define MAN_FIELD_CELL(name)                                                                     \
    [](const DecodeControl& c, int b) { return c.get_man_##name(b); },                          \
        [](DecodeControl& c, int b, std::uint8_t v, bool n) { return c.set_man_##name(b, v, n); }
const field_spec kFields[kel_decode_manchester::FIELD_COUNT] = {
    {6, kSourceX, 3, 1, 32, 1, MAN_FIELD_CELL(start_bit)},
    {8, kLevelX, 3, 1, 31, 0, MAN_FIELD_CELL(sync_field)},
    {9, kSourceX, 4, 1, 31, 0, MAN_FIELD_CELL(mid_field_one)},
    {5, kLevelX, 2, 1, 31, 0, MAN_FIELD_CELL(title_field)},
    {10, kModeX, 4, 1, 31, 0, MAN_FIELD_CELL(mid_field_two)},
    {11, kLevelX, 4, 1, 255, 1, MAN_FIELD_CELL(data_len)},
    {12, kSourceX, 5, 1, 8, 1, MAN_FIELD_CELL(byte_len)},
    {13, kModeX, 5, 1, 31, 0, MAN_FIELD_CELL(mid_field_three)},
    {14, kLevelX, 5, 1, 31, 0, MAN_FIELD_CELL(ender_field)},
    {15, kSourceX, 6, 1, 31, 0, MAN_FIELD_CELL(frame_space)},
};
#undef MAN_FIELD_CELL
} // namespace

kel_decode_manchester::kel_decode_manchester(kel_obj* parent) : kel_decode_page(parent, "DECODE_MANCHESTER") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    // Each row starts 20 below the control of the source column in the row above.
    source = make_source(0, 160, true, 0, kSourceX, 0);
    mode = make_choice(1, 80, kModeX, 0);
    level = make_level(2, 0, 0, 160, kLevelX, 0);
    int16_t row_y[7] = {0, 0, 0, 0, 0, 0, 0};
    row_y[2] = below(source, 20);
    rate = make_rate(3, kCustom, 1200, 10000000, 500, kSourceX, row_y[2]);
    bit_order = make_choice(4, 80, kModeX, row_y[2]);
    row_y[3] = below(rate, 20);
    idle_bit = make_choice(7, 80, kModeX, row_y[3]);
    kel_obj* source_column = nullptr;
    for (int row = 2; row <= 6; ++row) {
        if (row > 3)
            row_y[row] = below(source_column, 20);
        for (int f = 0; f < FIELD_COUNT; ++f) {
            const field_spec& s = kFields[f];
            if (s.row != row)
                continue;
            fields[f] = make_number(s.entry, s.def, s.max, s.min, 160, s.x, row_y[row]);
            if (s.x == kSourceX)
                source_column = fields[f];
        }
    }

    ctl->bind_man_mode(bus, mode);
    ctl->bind_man_baud_rate(bus, rate);
    ctl->bind_man_bit_order(bus, bit_order);
    ctl->bind_man_idle_bit(bus, idle_bit);
    for (kel_one_check_box* b : {mode, bit_order, idle_bit}) {
        b->add_event(get_event_update(), this, &kel_decode_manchester::cb_refresh);
        b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_manchester::cb_choice);
    }
    rate->add_event(get_event_update(), this, &kel_decode_manchester::cb_refresh);
    rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_manchester::cb_rate);
    rate->add_event(get_event_keyboard(), this, &kel_decode_manchester::cb_rate_input);
    ctl->bind_man_start_bit(bus, fields[START]);
    ctl->bind_man_sync_field(bus, fields[SYNC]);
    ctl->bind_man_mid_field_one(bus, fields[MID_ONE]);
    ctl->bind_man_title_field(bus, fields[TITLE]);
    ctl->bind_man_mid_field_two(bus, fields[MID_TWO]);
    ctl->bind_man_data_len(bus, fields[DATA_LEN]);
    ctl->bind_man_byte_len(bus, fields[BYTE_LEN]);
    ctl->bind_man_mid_field_three(bus, fields[MID_THREE]);
    ctl->bind_man_ender_field(bus, fields[ENDER]);
    ctl->bind_man_frame_space(bus, fields[FRAME_SPACE]);
    for (kel_knob_box_num* n : fields) {
        n->add_event(get_event_update(), this, &kel_decode_manchester::cb_refresh);
        n->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_manchester::cb_field);
        n->add_event(get_event_keyboard(), this, &kel_decode_manchester::cb_field);
    }
    refresh();
}

void kel_decode_manchester::refresh() {
    if (!ctl || !mode)
        return;
    mode->set_selected(ctl->get_man_mode(bus));
    show_rate(rate, kManchesterRates, kCustom, ctl->get_man_baud_rate(bus));
    bit_order->set_selected(ctl->get_man_bit_order(bus));
    idle_bit->set_selected(ctl->get_man_idle_bit(bus));
    for (int f = 0; f < FIELD_COUNT; ++f)
        fields[f]->set_value(kFields[f].get(*ctl, bus));
}

void kel_decode_manchester::cb_choice(kas_event_t* e) {
    const lv_obj_t* t = lv_event_get_current_target(e);
    if (t == mode->obj)
        ctl->set_man_mode(bus, static_cast<std::uint8_t>(mode->get_selected()), true);
    else if (t == bit_order->obj)
        ctl->set_man_bit_order(bus, static_cast<std::uint8_t>(bit_order->get_selected()), true);
    else if (t == idle_bit->obj)
        ctl->set_man_idle_bit(bus, static_cast<std::uint8_t>(idle_bit->get_selected()), true);
}

void kel_decode_manchester::cb_rate(kas_event_t*) {
    const int i = rate->get_selected();
    // The custom item (and an item a language adds beyond it) keeps the stored rate.
    const std::uint32_t v = i >= 0 && i < kCustom ? kManchesterRates[i] : ctl->get_man_baud_rate(bus);
    ctl->set_man_baud_rate(bus, v, true);
}

void kel_decode_manchester::cb_rate_input(kas_event_t*) {
    if (rate->get_selected() == kCustom)
        ctl->set_man_baud_rate(bus, static_cast<std::uint32_t>(rate->get_custom_value()), true);
}

void kel_decode_manchester::cb_field(kas_event_t* e) {
    for (int f = 0; f < FIELD_COUNT; ++f)
        if (fields[f]->obj == lv_event_get_current_target(e)) {
            // A typed value beyond the box's limits stops at them (the byte length at 8,
            // though its cell takes up to 32).
            fields[f]->set_value(fields[f]->get_value());
            kFields[f].set(*ctl, bus, static_cast<std::uint8_t>(fields[f]->get_value()), true);
            return;
        }
}
