#include "ui/10_3_inch/decode/kel_decode_arinc429.h"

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
constexpr int kCustom = static_cast<int>(std::size(kArinc429Rates));
}

kel_decode_arinc429::kel_decode_arinc429(kel_obj* parent) : kel_decode_page(parent, "DECODE_ARINC429") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    source = make_source(0, 160, false, 0, 10, 0);
    // Three captioned fields in one row: the threshold fields are a little narrower than the
    // others so that the row's two-line captions fit within the window.
    level0 = make_level(1, 0, 0, 130, 280, source->get_y());
    level1 = make_level(2, 0, 1, 130, 560, source->get_y());
    rate = make_rate(3, kCustom, 100000, 1000000, 10000, 10, below(source, 20));
    ctl->bind_arinc429_speed(bus, rate);
    rate->add_event(get_event_update(), this, &kel_decode_arinc429::cb_refresh);
    rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_arinc429::cb_rate);
    rate->add_event(get_event_keyboard(), this, &kel_decode_arinc429::cb_rate_input);
    refresh();
}

void kel_decode_arinc429::refresh() {
    if (ctl && rate)
        show_rate(rate, kArinc429Rates, kCustom, ctl->get_arinc429_speed(bus));
}

void kel_decode_arinc429::cb_rate(kas_event_t*) {
    const int i = rate->get_selected();
    // The custom item keeps the stored rate; the notification shows it in the custom field.
    const std::uint32_t v = i >= 0 && i < kCustom ? kArinc429Rates[i] : ctl->get_arinc429_speed(bus);
    ctl->set_arinc429_speed(bus, v, true);
}

void kel_decode_arinc429::cb_rate_input(kas_event_t*) {
    if (rate->get_selected() == kCustom)
        ctl->set_arinc429_speed(bus, static_cast<std::uint32_t>(rate->get_custom_value()), true);
}

kel_decode_1_wire::kel_decode_1_wire(kel_obj* parent) : kel_decode_page(parent, "DECODE_1_WIRE") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    source = make_source(0, 160, true, 0, 10, 10);
    level = make_level(1, 0, 0, 160, 280, source->get_y());
    speed_mode = make_choice(2, 0, 560, source->get_y());
    ctl->bind_wire_1_speed_mode(bus, speed_mode);
    speed_mode->add_event(get_event_update(), this, &kel_decode_1_wire::cb_refresh);
    speed_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_1_wire::cb_speed_mode);
    refresh();
}

void kel_decode_1_wire::refresh() {
    if (ctl && speed_mode)
        speed_mode->set_selected(ctl->get_wire_1_speed_mode(bus));
}

void kel_decode_1_wire::cb_speed_mode(kas_event_t*) {
    ctl->set_wire_1_speed_mode(bus, static_cast<std::uint8_t>(speed_mode->get_selected()), true);
}
