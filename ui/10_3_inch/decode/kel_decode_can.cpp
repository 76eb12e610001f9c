#include "kel_decode_can.h"

#include "DecodeControl.h"
#include "console_log.h"
#include "kel_buad_mul.h"
#include "kel_custom_events.h"
#include "kel_decode_level.h"
#include "kel_decode_source.h"
#include "kel_one_check_box.h"
#include "lvgl.h"
#include "trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int kCustom = static_cast<int>(std::size(kCanNominalRates));
} // namespace

kel_decode_can::kel_decode_can(kel_obj* parent) : kel_decode_page(parent, "DECODE_CAN") {
    if (!ctl) {
        ERROR_HEADER();
        std::printf("get_decode_controller failed\n");
        return;
    }
    source = new kel_decode_source(this, item_caption(0), 160, true, 0, false);
    source->set_pos(10, 0);
    level = new kel_decode_level(this, item_caption(1), 0, 0);
    level->set_edit_width(160);
    level->set_pos(420, source->get_y());
    std::vector<const char*> o = item_options(2);
    signal_type = new kel_one_check_box(this, item_caption(2), static_cast<int>(o.size()), o.data(), 0, 0);
    signal_type->set_btn_width(80);
    signal_type->set_pos(10, below(source, 20));
    o = item_options(3);
    keyboard_limits l;
    l.type = 9;
    l.title = item_caption(3);
    l.def_value = 10000;
    l.max_value = 10000000;
    l.min_value = 10000;
    bit_rate = new kel_buad_mul(this, item_caption(3), static_cast<int>(o.size()), o.data(), kCustom, l, 0, 160, 0);
    bit_rate->set_pos(420, signal_type->get_y());

    for (int b = 0; b < 4; ++b) {
        ctl->bind_can_signal_type(b, signal_type);
        ctl->bind_can_bit_rate(b, bit_rate);
    }
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_can::cb_refresh);
    signal_type->add_event(get_event_update(), this, &kel_decode_can::cb_refresh);
    bit_rate->add_event(get_event_update(), this, &kel_decode_can::cb_refresh);
    signal_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can::cb_signal_type);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can::cb_bit_rate_changed);
    bit_rate->add_event(get_event_keyboard(), this, &kel_decode_can::cb_bit_rate_changed_input);
    refresh();
}

void kel_decode_can::refresh() {
    if (!ctl || !signal_type)
        return;
    signal_type->set_selected(ctl->get_can_signal_type(edited_bus()));
    update_bit_rate();
}

void kel_decode_can::update_bit_rate() {
    show_rate(bit_rate, kCanNominalRates, kCustom, ctl->get_can_bit_rate(edited_bus()));
}

void kel_decode_can::cb_signal_type(kas_event_t*) {
    ctl->set_can_signal_type(edited_bus(), static_cast<eCanBusSignalType>(signal_type->get_selected()), true);
}

void kel_decode_can::cb_bit_rate_changed(kas_event_t*) {
    const int bus = edited_bus();
    const int i = bit_rate->get_selected();
    if (i == kCustom)
        ctl->set_can_bit_rate(bus, ctl->get_can_bit_rate(bus), true);
    else
        ctl->set_can_bit_rate(bus, i >= 0 && i < kCustom ? kCanNominalRates[i] : 0, true);
}

void kel_decode_can::cb_bit_rate_changed_input(kas_event_t*) {
    if (bit_rate->get_selected() == kCustom)
        ctl->set_can_bit_rate(edited_bus(), static_cast<std::uint32_t>(bit_rate->get_custom_value()), true);
}
