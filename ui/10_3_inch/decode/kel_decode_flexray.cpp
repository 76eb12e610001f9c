#include "ui/10_3_inch/decode/kel_decode_flexray.h"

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
constexpr int kCustom = static_cast<int>(std::size(kFlexrayRates));
}

kel_decode_flexray::kel_decode_flexray(kel_obj* parent) : kel_decode_page(parent, "DECODE_FLEXRAY") {
    if (!controller_ready())
        return;
    source = make_source(0, 160, true, 0, 10, 0);
    level = make_level(1, 0, 0, 160, 10, below(source, 20));
    polarity = make_choice(2, 90, 420, source->get_y());
    channel = make_choice(3, 90, 420, below(polarity, 20));
    rate = make_rate(4, kCustom, 2500000, 10000000, 2500000, 10, below(channel, 20));

    for (int b = 0; b < 4; ++b) {
        ctl->bind_flexray_polarity(b, polarity);
        ctl->bind_flexray_ch_type(b, channel);
        ctl->bind_flexray_bit_rate(b, rate);
    }
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_flexray::cb_refresh);
    for (kel_obj* o : {static_cast<kel_obj*>(polarity), static_cast<kel_obj*>(channel), static_cast<kel_obj*>(rate)})
        o->add_event(get_event_update(), this, &kel_decode_flexray::cb_refresh);
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_flexray::cb_polarity);
    channel->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_flexray::cb_channel);
    rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_flexray::cb_rate);
    rate->add_event(get_event_keyboard(), this, &kel_decode_flexray::cb_rate_input);
    refresh();
}

kel_decode_flexray::~kel_decode_flexray() {
    if (!ctl)
        return;
    for (int b = 0; b < 4; ++b) {
        ctl->unbind_flexray_polarity(b, polarity);
        ctl->unbind_flexray_ch_type(b, channel);
        ctl->unbind_flexray_bit_rate(b, rate);
    }
    ctl->unbind_decode_bus_id(this);
}

void kel_decode_flexray::refresh() {
    if (!ctl || !polarity)
        return;
    const int bus = edited_bus();
    polarity->set_selected(ctl->get_flexray_polarity(bus));
    channel->set_selected(ctl->get_flexray_ch_type(bus));
    show_rate(rate, kFlexrayRates, kCustom, ctl->get_flexray_bit_rate(bus));
}

void kel_decode_flexray::cb_polarity(kas_event_t*) {
    ctl->set_flexray_polarity(edited_bus(), static_cast<eDecodePolarity>(polarity->get_selected()), false);
}

void kel_decode_flexray::cb_channel(kas_event_t*) {
    ctl->set_flexray_ch_type(edited_bus(), static_cast<eFlexrayChannel>(channel->get_selected()), false);
}

// Presets are stored quietly; the custom item re-stores the rate with notification so the
// field shows it.
void kel_decode_flexray::cb_rate(kas_event_t*) {
    write_rate_choice(rate, kFlexrayRates, kCustom, &DecodeControl::get_flexray_bit_rate,
                      &DecodeControl::set_flexray_bit_rate, false);
}

void kel_decode_flexray::cb_rate_input(kas_event_t*) {
    write_custom_rate(rate, kCustom, &DecodeControl::set_flexray_bit_rate);
}
