#include "ui/10_3_inch/decode/kel_decode_can.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int kCustom = static_cast<int>(std::size(kCanNominalRates));
} // namespace

kel_decode_can::kel_decode_can(kel_obj* parent) : kel_decode_page(parent, "DECODE_CAN") {
    if (!controller_ready())
        return;
    source = make_source(0, 160, true, 0, 10, 0);
    level = make_level(1, 0, 0, 160, 420, source->get_y());
    signal_type = make_choice(2, 80, 10, below(source, 20));
    bit_rate = make_rate(3, kCustom, 10000, 10000000, 10000, 420, signal_type->get_y());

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
    write_rate_choice(bit_rate, kCanNominalRates, kCustom, &DecodeControl::get_can_bit_rate,
                      &DecodeControl::set_can_bit_rate, true);
}

void kel_decode_can::cb_bit_rate_changed_input(kas_event_t*) {
    write_custom_rate(bit_rate, kCustom, &DecodeControl::set_can_bit_rate);
}
