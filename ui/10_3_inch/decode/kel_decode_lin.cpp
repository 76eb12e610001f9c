#include "ui/10_3_inch/decode/kel_decode_lin.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int kCustom = static_cast<int>(std::size(kLinPresetRates));
} // namespace

kel_decode_lin::kel_decode_lin(kel_obj* parent) : kel_decode_page(parent, "DECODE_LIN") {
    if (!controller_ready())
        return;
    source = make_source(0, 160, true, 0, 10, 0);
    level = make_level(1, 0, 0, 160, 10, below(source, 10));
    std::vector<const char*> o = item_options(2);
    signal_type = new kel_one_check_box(this, item_caption(2), static_cast<int>(o.size()), o.data(), 0, 0);
    signal_type->set_btn_width(90);
    signal_type->set_pos(420, source->get_y());
    o = item_options(3);
    version = new kel_one_check_box(this, item_caption(3), static_cast<int>(o.size()), o.data(), 0, 0);
    version->set_pos(420, below(signal_type, 10));
    o = item_options(4);
    keyboard_limits l;
    l.type = 9;
    l.title = item_caption(4);
    l.def_value = 1000;
    l.max_value = 10000000;
    l.min_value = 1000;
    bit_rate = new kel_buad_mul(this, item_caption(4), static_cast<int>(o.size()), o.data(), kCustom, l, 0, 160, 0);
    bit_rate->set_pos(10, below(version, 10));
    o = item_options(5);
    id_parity = new kel_one_check_box(this, item_caption(5), static_cast<int>(o.size()), o.data(), 0, 0);
    id_parity->set_btn_width(90);
    id_parity->set_pos(420, bit_rate->get_y());
    data_len_switch = new kel_switch(this, item_caption(6), 0);
    data_len_switch->set_pos(10, below(bit_rate, 10));
    keyboard_limits n;
    n.type = 7;
    n.title = item_caption(7);
    n.def_value = 1;
    n.max_value = 8;
    n.min_value = 1;
    data_len = new kel_knob_box_num(this, item_caption(7), &n, 0, true);
    data_len->set_edit_width(160);
    data_len->set_pos(420, data_len_switch->get_y());

    for (int b = 0; b < 4; ++b) {
        ctl->bind_lin_signal_type(b, signal_type);
        ctl->bind_lin_version(b, version);
        ctl->bind_lin_bit_rate(b, bit_rate);
        ctl->bind_lin_id_parity(b, id_parity);
        ctl->bind_lin_data_len_switch(b, data_len_switch);
        ctl->bind_lin_data_len(b, data_len);
    }
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_lin::cb_refresh);
    for (kel_obj* w : {static_cast<kel_obj*>(signal_type), static_cast<kel_obj*>(version),
                       static_cast<kel_obj*>(bit_rate), static_cast<kel_obj*>(id_parity),
                       static_cast<kel_obj*>(data_len_switch), static_cast<kel_obj*>(data_len)})
        w->add_event(get_event_update(), this, &kel_decode_lin::cb_refresh);
    signal_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_lin::cb_signal_type);
    version->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_lin::cb_version);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_lin::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_decode_lin::cb_bit_rate_input);
    id_parity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_lin::cb_id_parity);
    data_len_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_lin::cb_data_len_switch);
    data_len->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_lin::cb_data_len);
    data_len->add_event(get_event_keyboard(), this, &kel_decode_lin::cb_data_len);
    refresh();
}

void kel_decode_lin::refresh() {
    if (!ctl || !signal_type)
        return;
    const int bus = edited_bus();
    signal_type->set_selected(ctl->get_lin_signal_type(bus));
    version->set_selected(ctl->get_lin_version(bus));
    show_rate(bit_rate, kLinPresetRates, kCustom, ctl->get_lin_bit_rate(bus));
    id_parity->set_selected(ctl->get_lin_id_parity(bus));
    const bool len_on = ctl->get_lin_data_len_switch(bus) != 0;
    data_len_switch->set_checked(len_on);
    data_len->set_hidden(!len_on);
    data_len->set_value(ctl->get_lin_data_len(bus));
}

void kel_decode_lin::cb_signal_type(kas_event_t*) {
    ctl->set_lin_signal_type(edited_bus(), static_cast<eDecodePolarity>(signal_type->get_selected()), false);
}
void kel_decode_lin::cb_version(kas_event_t*) {
    ctl->set_lin_version(edited_bus(), static_cast<eLinBusVersion>(version->get_selected()), false);
}
void kel_decode_lin::cb_bit_rate(kas_event_t*) {
    write_rate_choice(bit_rate, kLinPresetRates, kCustom, &DecodeControl::get_lin_bit_rate,
                      &DecodeControl::set_lin_bit_rate, false);
}
void kel_decode_lin::cb_bit_rate_input(kas_event_t*) {
    write_custom_rate(bit_rate, kCustom, &DecodeControl::set_lin_bit_rate);
}
void kel_decode_lin::cb_id_parity(kas_event_t*) {
    ctl->set_lin_id_parity(edited_bus(), id_parity->get_selected() ? DECODE_ON : DECODE_OFF, false);
}
void kel_decode_lin::cb_data_len_switch(kas_event_t*) {
    ctl->set_lin_data_len_switch(edited_bus(), data_len_switch->is_checked() ? DECODE_ON : DECODE_OFF, true);
}
void kel_decode_lin::cb_data_len(kas_event_t*) {
    ctl->set_lin_data_len(edited_bus(), static_cast<std::uint8_t>(data_len->get_value()), false);
}
