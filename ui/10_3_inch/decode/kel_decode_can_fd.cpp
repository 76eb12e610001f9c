#include "ui/10_3_inch/decode/kel_decode_can_fd.h"

#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_can.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int kNominalCustom = static_cast<int>(std::size(kCanNominalRates));
constexpr int kDataCustom = static_cast<int>(std::size(kCanFdDataRates));
constexpr std::uint16_t kUnitPercent = 10;
} // namespace

kel_decode_can_fd::kel_decode_can_fd(kel_obj* parent) : kel_decode_page(parent, "DECODE_CAN_FD") {
    if (!controller_ready())
        return;
    source = make_source(0, 160, true, 0, 10, 0);
    level = make_level(1, 0, 0, 160, 420, source->get_y());
    signal_type = make_choice(2, 80, 10, below(source, 20));
    bit_rate = make_rate(3, kNominalCustom, 10000, 10000000, 10000, 420, signal_type->get_y());
    data_rate = make_rate(4, kDataCustom, 1000, 10000000, 1000, 10, below(signal_type, 20));
    keyboard_limits p{3, item_caption(5), 30, 90, 30};
    sample_point = new kel_knob_box_unit(this, item_caption(5), &p, kUnitPercent, MULTIPLE_UNITY, 0);
    sample_point->set_edit_width(160);
    sample_point->set_pos(420, data_rate->get_y());

    for (int b = 0; b < 4; ++b) {
        ctl->bind_can_fd_signal_type(b, signal_type);
        ctl->bind_can_fd_bit_rate(b, bit_rate);
        ctl->bind_can_fd_fd_bit_rate(b, data_rate);
        ctl->bind_can_fd_sample(b, sample_point);
    }
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_can_fd::cb_refresh);
    for (kel_obj* w : {static_cast<kel_obj*>(signal_type), static_cast<kel_obj*>(bit_rate),
                       static_cast<kel_obj*>(data_rate), static_cast<kel_obj*>(sample_point)})
        w->add_event(get_event_update(), this, &kel_decode_can_fd::cb_refresh);
    signal_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_fd::cb_signal_type);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_fd::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_decode_can_fd::cb_bit_rate_input);
    data_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_fd::cb_data_rate);
    data_rate->add_event(get_event_keyboard(), this, &kel_decode_can_fd::cb_data_rate_input);
    sample_point->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_can_fd::cb_sample_point);
    sample_point->add_event(get_event_keyboard(), this, &kel_decode_can_fd::cb_sample_point);
    refresh();
}

void kel_decode_can_fd::refresh() {
    if (!ctl || !signal_type)
        return;
    const int bus = edited_bus();
    signal_type->set_selected(ctl->get_can_fd_signal_type(bus));
    show_rate(bit_rate, kCanNominalRates, kNominalCustom, ctl->get_can_fd_bit_rate(bus));
    show_rate(data_rate, kCanFdDataRates, kDataCustom, ctl->get_can_fd_fd_bit_rate(bus));
    sample_point->set_value(ctl->get_can_fd_sample(bus));
}

void kel_decode_can_fd::cb_signal_type(kas_event_t*) {
    ctl->set_can_fd_signal_type(edited_bus(), static_cast<eCanBusSignalType>(signal_type->get_selected()), true);
}

void kel_decode_can_fd::cb_bit_rate(kas_event_t*) {
    write_rate_choice(bit_rate, kCanNominalRates, kNominalCustom, &DecodeControl::get_can_fd_bit_rate,
                      &DecodeControl::set_can_fd_bit_rate, true);
}

void kel_decode_can_fd::cb_bit_rate_input(kas_event_t*) {
    write_custom_rate(bit_rate, kNominalCustom, &DecodeControl::set_can_fd_bit_rate);
}

void kel_decode_can_fd::cb_data_rate(kas_event_t*) {
    const int i = data_rate->get_selected();
    // Unlike the nominal rate, the custom item stores what its field shows.
    const std::uint32_t v = i == kDataCustom ? static_cast<std::uint32_t>(data_rate->get_custom_value())
                            : i >= 0 && i < kDataCustom ? kCanFdDataRates[i] : 0;
    ctl->set_can_fd_fd_bit_rate(edited_bus(), v, true);
}

void kel_decode_can_fd::cb_data_rate_input(kas_event_t*) {
    write_custom_rate(data_rate, kDataCustom, &DecodeControl::set_can_fd_fd_bit_rate);
}

void kel_decode_can_fd::cb_sample_point(kas_event_t*) {
    ctl->set_can_fd_sample(edited_bus(), static_cast<std::uint8_t>(sample_point->get_value()), true);
}
