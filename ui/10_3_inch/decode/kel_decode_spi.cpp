#include "ui/10_3_inch/decode/kel_decode_spi.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "toolkit/lvgl.h"

#include <cstdio>

namespace {
constexpr std::int16_t kCol1 = 276, kCol2 = 543;
} // namespace

kel_decode_spi::kel_decode_spi(kel_obj* parent) : kel_decode_page(parent, "DECODE_SPI") {
    if (!controller_ready())
        return;
    clock = make_source(0, 145, true, 0, 10, 0);
    clock_edge = make_choice(1, 80, kCol1, clock->get_y());
    clock_level = make_level(2, 0, 0, 120, kCol2, clock->get_y());
    data = make_source(3, 145, true, 1, 10, below(clock, 15));
    data_polarity = make_choice(4, 80, kCol1, data->get_y());
    data_level = make_level(5, 1, 0, 120, kCol2, data->get_y());
    framing = make_choice(6, 80, 10, below(data, 15));
    bit_order = make_choice(7, 80, kCol1, framing->get_y());
    keyboard_limits w{7, item_caption(8), 4, 32, 4};
    word_width = new kel_knob_box_num(this, item_caption(8), &w, 0, true);
    word_width->set_edit_width(120);
    word_width->set_pos(kCol2, framing->get_y());
    const std::int16_t row4 = below(framing, 15);
    idle_time = new kel_spinbox_time(this, item_caption(9), 160, 6, 1, -12, kSpiIdleCountNs);
    idle_time->set_time_range(156250000, 15);
    idle_time->set_pos(10, row4);
    cs = make_source(10, 120, true, 2, 10, row4);
    cs_polarity = make_choice(11, 80, kCol1, row4);
    cs_level = make_level(12, 2, 0, 120, kCol2, row4);

    for (int b = 0; b < 4; ++b) {
        ctl->bind_spi_clk_polarity(b, clock_edge);
        ctl->bind_spi_mosi_polarity(b, data_polarity);
        ctl->bind_spi_idle(b, framing);
        ctl->bind_spi_bit_order(b, bit_order);
        ctl->bind_spi_bit_width(b, word_width);
        ctl->bind_spi_idle_time(b, idle_time);
        ctl->bind_spi_cs_polarity(b, cs_polarity);
        ctl->bind_decode_src(b, this);
    }
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_spi::cb_refresh);
    for (kel_obj* o : {static_cast<kel_obj*>(clock_edge), static_cast<kel_obj*>(data_polarity),
                       static_cast<kel_obj*>(framing), static_cast<kel_obj*>(bit_order),
                       static_cast<kel_obj*>(word_width), static_cast<kel_obj*>(idle_time),
                       static_cast<kel_obj*>(cs_polarity)})
        o->add_event(get_event_update(), this, &kel_decode_spi::cb_refresh);
    clock_edge->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_clock_edge);
    data_polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_data_polarity);
    framing->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_framing);
    bit_order->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_bit_order);
    word_width->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_word_width);
    word_width->add_event(get_event_keyboard(), this, &kel_decode_spi::cb_word_width);
    idle_time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_idle_time);
    idle_time->add_event(get_event_keyboard(), this, &kel_decode_spi::cb_idle_time);
    cs_polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_spi::cb_cs_polarity);
    refresh();
}

void kel_decode_spi::update_idle() {
    const int bus = edited_bus();
    const int s = ctl->get_spi_idle(bus);
    framing->set_selected(s);
    const bool by_cs = s != 0;
    idle_time->set_hidden(by_cs);
    cs->set_hidden(!by_cs);
    cs_polarity->set_hidden(!by_cs);
    cs_level->set_hidden(!by_cs || ctl->get_decode_src(bus, 2) > DECODE_SRC_LAST_ANALOG);
}

void kel_decode_spi::refresh() {
    if (!ctl || !clock_edge)
        return;
    const int bus = edited_bus();
    clock_edge->set_selected(ctl->get_spi_clk_polarity(bus));
    data_polarity->set_selected(ctl->get_spi_mosi_polarity(bus));
    cs_polarity->set_selected(ctl->get_spi_cs_polarity(bus));
    bit_order->set_selected(ctl->get_spi_bit_order(bus));
    update_idle();
    word_width->set_value(ctl->get_spi_bit_width(bus));
    idle_time->set_time_width_update(ctl->get_spi_idle_time(bus));
}

void kel_decode_spi::cb_clock_edge(kas_event_t*) {
    ctl->set_spi_clk_polarity(edited_bus(), static_cast<eDecodePolarity>(clock_edge->get_selected()), false);
}
void kel_decode_spi::cb_data_polarity(kas_event_t*) {
    ctl->set_spi_mosi_polarity(edited_bus(), static_cast<eDecodePolarity>(data_polarity->get_selected()), false);
}
void kel_decode_spi::cb_framing(kas_event_t*) {
    ctl->set_spi_idle(edited_bus(), static_cast<eDecodeIdleEn>(framing->get_selected()), true);
}
void kel_decode_spi::cb_bit_order(kas_event_t*) {
    ctl->set_spi_bit_order(edited_bus(), static_cast<eDecodeBitOrder>(bit_order->get_selected()), false);
}
void kel_decode_spi::cb_word_width(kas_event_t*) {
    ctl->set_spi_bit_width(edited_bus(), static_cast<std::uint8_t>(word_width->get_value()), false);
}
void kel_decode_spi::cb_idle_time(kas_event_t*) {
    ctl->set_spi_idle_time(edited_bus(), static_cast<std::uint32_t>(idle_time->get_time_width()), true);
}
void kel_decode_spi::cb_cs_polarity(kas_event_t*) {
    ctl->set_spi_cs_polarity(edited_bus(), static_cast<eDecodePolarity>(cs_polarity->get_selected()), false);
}
