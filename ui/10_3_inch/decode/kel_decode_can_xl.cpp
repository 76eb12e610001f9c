#include "ui/10_3_inch/decode/kel_decode_can_xl.h"

#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_can.h"
#include "ui/10_3_inch/decode/kel_decode_can_fd.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr std::uint16_t kUnitPercent = 10;

// One rate kind: its presets (the custom item follows them) and its cell, reached through
// plain functions (a table of member function pointers is misread by the checkers' builds).
struct rate_kind {
    const std::uint32_t* table;
    int count;
    std::uint32_t (*get)(const DecodeControl&, int);
    bool (*set)(DecodeControl&, int, std::uint32_t, bool);
};
const rate_kind kKinds[3] = {
    {kCanNominalRates, static_cast<int>(std::size(kCanNominalRates)),
     [](const DecodeControl& d, int bus) { return d.get_can_xl_std_bit_rate(bus); },
     [](DecodeControl& d, int bus, std::uint32_t v, bool n) { return d.set_can_xl_std_bit_rate(bus, v, n); }},
    {kCanFdDataRates, static_cast<int>(std::size(kCanFdDataRates)),
     [](const DecodeControl& d, int bus) { return d.get_can_xl_fd_bit_rate(bus); },
     [](DecodeControl& d, int bus, std::uint32_t v, bool n) { return d.set_can_xl_fd_bit_rate(bus, v, n); }},
    {kCanXlDataRates, static_cast<int>(std::size(kCanXlDataRates)),
     [](const DecodeControl& d, int bus) { return d.get_can_xl_bit_rate(bus); },
     [](DecodeControl& d, int bus, std::uint32_t v, bool n) { return d.set_can_xl_bit_rate(bus, v, n); }},
};
} // namespace

kel_decode_can_xl::kel_decode_can_xl(kel_obj* parent) : kel_decode_page(parent, "DECODE_CAN_XL") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    source = make_source(0, 160, true, 0, 10, 0);
    level = make_level(1, 0, 0, 160, 420, source->get_y());
    signal_type = make_choice(2, 80, 10, below(source, 20));
    rates[0] = make_rate(3, kKinds[0].count, 10000, 10000000, 10000, 420, below(source, 20));
    rates[1] = make_rate(4, kKinds[1].count, 1000, 10000000, 1000, 10, below(signal_type, 20));
    rates[2] = make_rate(5, kKinds[2].count, 1000000, 20000000, 1000000, 420, rates[1]->get_y());
    keyboard_limits p{3, item_caption(6), 30, 90, 30};
    sample_pos = new kel_knob_box_unit(this, item_caption(6), &p, kUnitPercent, MULTIPLE_UNITY, 0);
    sample_pos->set_edit_width(160);
    sample_pos->set_pos(10, below(rates[2], 20));

    ctl->bind_can_xl_signal_type(bus, signal_type);
    ctl->bind_can_xl_std_bit_rate(bus, rates[0]);
    ctl->bind_can_xl_fd_bit_rate(bus, rates[1]);
    ctl->bind_can_xl_bit_rate(bus, rates[2]);
    ctl->bind_can_xl_sample_pos(bus, sample_pos);
    signal_type->add_event(get_event_update(), this, &kel_decode_can_xl::cb_refresh);
    signal_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_xl::cb_signal_type);
    for (kel_buad_mul* r : rates) {
        r->add_event(get_event_update(), this, &kel_decode_can_xl::cb_refresh);
        r->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_xl::cb_rate);
        r->add_event(get_event_keyboard(), this, &kel_decode_can_xl::cb_rate);
    }
    sample_pos->add_event(get_event_update(), this, &kel_decode_can_xl::cb_refresh);
    sample_pos->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_xl::cb_sample_pos);
    sample_pos->add_event(get_event_keyboard(), this, &kel_decode_can_xl::cb_sample_pos);
    refresh();
}

void kel_decode_can_xl::refresh() {
    if (!ctl || !signal_type)
        return;
    signal_type->set_selected(ctl->get_can_xl_signal_type(bus));
    for (int k = 0; k < 3; ++k)
        show_rate(rates[k], kKinds[k].table, kKinds[k].count, kKinds[k].get(*ctl, bus));
    sample_pos->set_value(ctl->get_can_xl_sample_pos(bus));
}

void kel_decode_can_xl::cb_signal_type(kas_event_t*) {
    ctl->set_can_xl_signal_type(bus, static_cast<std::uint8_t>(signal_type->get_selected()), true);
}

// A preset stays a preset even when a rate was typed meanwhile: only the custom item stores
// what its field holds.
void kel_decode_can_xl::cb_rate(kas_event_t* e) {
    for (int k = 0; k < 3; ++k) {
        if (rates[k]->obj != lv_event_get_current_target(e))
            continue;
        const rate_kind& kind = kKinds[k];
        const int i = rates[k]->get_selected();
        const std::uint32_t rate = i >= 0 && i < kind.count ? kind.table[i]
                                                            : static_cast<std::uint32_t>(rates[k]->get_custom_value());
        kind.set(*ctl, bus, rate, true);
        return;
    }
}

void kel_decode_can_xl::cb_sample_pos(kas_event_t*) {
    ctl->set_can_xl_sample_pos(bus, static_cast<std::uint8_t>(sample_pos->get_value()), false);
}
