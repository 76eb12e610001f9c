#include "ui/10_3_inch/decode/kel_decode_uart.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int kCustom = static_cast<int>(std::size(kUartPresetRates));
constexpr int kRateKeyboard = 9;
constexpr int16_t kCol1 = 266, kCol2 = 533;

} // namespace

kel_decode_uart::kel_decode_uart(kel_obj* parent) : kel_decode_page(parent, "DECODE_UART") {
    if (!controller_ready())
        return;
    source = make_source(0, 145, true, 0, 10, 0);
    source->update_layout();
    level = make_level(1, 0, 0, 120, kCol1, source->get_y());
    std::vector<const char*> o = item_options(2);
    polarity = new kel_one_check_box(this, item_caption(2), static_cast<int>(o.size()), o.data(), 0, 0);
    polarity->set_btn_width(80);
    polarity->set_pos(kCol2, source->get_y());

    o = item_options(3);
    keyboard_limits l;
    l.type = kRateKeyboard;
    l.title = item_caption(3);
    l.def_value = 115200;
    l.max_value = 29491200;
    l.min_value = 100;
    bit_rate = new kel_buad_mul(this, item_caption(3), static_cast<int>(o.size()), o.data(), kCustom, l, 0, 145, 0);
    bit_rate->set_pos(10, below(source, 20));
    o = item_options(4);
    data_bits = new kel_drop_btn_title(this, item_caption(4), static_cast<int>(o.size()), o.data(), 0, 120, 0);
    data_bits->set_pos(kCol1, bit_rate->get_y());
    o = item_options(5);
    stop_bits = new kel_drop_btn_title(this, item_caption(5), static_cast<int>(o.size()), o.data(), 0, 120, 0);
    stop_bits->set_pos(kCol1, below(data_bits, 20));
    o = item_options(6);
    parity = new kel_drop_btn_title(this, item_caption(6), static_cast<int>(o.size()), o.data(), 0, 145, 0);
    parity->set_pos(10, below(bit_rate, 20));
    o = item_options(7);
    bit_order = new kel_one_check_box(this, item_caption(7), static_cast<int>(o.size()), o.data(), 0, 0);
    bit_order->set_btn_width(80);
    bit_order->set_pos(kCol2, below(polarity, 20));

    for (int b = 0; b < 4; ++b) {
        ctl->bind_uart_polarity(b, polarity);
        ctl->bind_uart_baudrate(b, bit_rate);
        ctl->bind_uart_data_bit(b, data_bits);
        ctl->bind_uart_stop_bit(b, stop_bits);
        ctl->bind_uart_parity(b, parity);
        ctl->bind_uart_bit_order(b, bit_order);
    }
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_uart::cb_refresh);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_uart::cb_baud_rate_changed);
    bit_rate->add_event(get_event_keyboard(), this, &kel_decode_uart::cb_baud_rate_changed_input);
    bit_rate->add_event(get_event_update(), this, &kel_decode_uart::cb_baud_update);
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_uart::cb_polarity);
    data_bits->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_uart::cb_data_bits);
    stop_bits->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_uart::cb_stop_bits);
    parity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_uart::cb_parity);
    bit_order->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_uart::cb_bit_order);
    for (kel_obj* w : {static_cast<kel_obj*>(polarity), static_cast<kel_obj*>(data_bits),
                       static_cast<kel_obj*>(stop_bits), static_cast<kel_obj*>(parity),
                       static_cast<kel_obj*>(bit_order)})
        w->add_event(get_event_update(), this, &kel_decode_uart::cb_choice_update);
    refresh();
}

void kel_decode_uart::update_baudrate() {
    if (!ctl || !bit_rate)
        return;
    show_rate(bit_rate, kUartPresetRates, kCustom, ctl->get_uart_baudrate(edited_bus()));
}

void kel_decode_uart::cb_choice_update(kas_event_t*) { refresh(); }

void kel_decode_uart::refresh() {
    if (!ctl || !bit_rate)
        return;
    const int bus = edited_bus();
    update_baudrate();
    parity->set_selected(ctl->get_uart_parity(bus));
    stop_bits->set_selected(ctl->get_uart_stop_bit(bus));
    data_bits->set_selected(ctl->get_uart_data_bit(bus));
    bit_order->set_selected(ctl->get_uart_bit_order(bus));
    polarity->set_selected(ctl->get_uart_polarity(bus));
}

void kel_decode_uart::cb_baud_rate_changed(kas_event_t*) {
    write_rate_choice(bit_rate, kUartPresetRates, kCustom, &DecodeControl::get_uart_baudrate,
                      &DecodeControl::set_uart_baudrate, false);
}

void kel_decode_uart::cb_baud_rate_changed_input(kas_event_t*) {
    write_custom_rate(bit_rate, kCustom, &DecodeControl::set_uart_baudrate);
}

void kel_decode_uart::cb_polarity(kas_event_t*) {
    ctl->set_uart_polarity(edited_bus(), static_cast<eDecodePolarity>(polarity->get_selected()), false);
}
void kel_decode_uart::cb_data_bits(kas_event_t*) {
    ctl->set_uart_data_bit(edited_bus(), static_cast<eUartDataBits>(data_bits->get_selected()), false);
}
void kel_decode_uart::cb_stop_bits(kas_event_t*) {
    ctl->set_uart_stop_bit(edited_bus(), static_cast<eUartStopBits>(stop_bits->get_selected()), false);
}
void kel_decode_uart::cb_parity(kas_event_t*) {
    ctl->set_uart_parity(edited_bus(), static_cast<eUartParity>(parity->get_selected()), false);
}
void kel_decode_uart::cb_bit_order(kas_event_t*) {
    ctl->set_uart_bit_order(edited_bus(), static_cast<eDecodeBitOrder>(bit_order->get_selected()), false);
}
