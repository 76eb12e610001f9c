#include "ui/10_3_inch/decode/kel_decode_1553.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

#include <cstdio>

kel_decode_1553::kel_decode_1553(kel_obj* parent) : kel_decode_page(parent, "DECODE_1553") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    source = make_source(0, 160, false, 0, 10, 10);
    polarity = make_choice(1, 90, 420, source->get_y());
    level0 = make_level(2, 0, 0, 160, 10, below(source, 20));
    level1 = make_level(3, 0, 1, 160, 10, below(level0, 20));
    block_ctrl = make_choice(4, 90, 420, below(polarity, 20));
    type = make_choice(5, 90, 420, below(block_ctrl, 20));

    ctl->bind_mil1553_polarity(bus, polarity);
    ctl->bind_mil1553_block_ctrl(bus, block_ctrl);
    ctl->bind_mil1553_type(bus, type);
    for (kel_one_check_box* b : {polarity, block_ctrl, type})
        b->add_event(get_event_update(), this, &kel_decode_1553::cb_refresh);
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_1553::cb_polarity);
    block_ctrl->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_1553::cb_block_ctrl);
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_1553::cb_type);
    refresh();
}

void kel_decode_1553::refresh() {
    if (!ctl || !polarity)
        return;
    polarity->set_selected(ctl->get_mil1553_polarity(bus));
    block_ctrl->set_selected(ctl->get_mil1553_block_ctrl(bus));
    type->set_selected(ctl->get_mil1553_type(bus));
}

void kel_decode_1553::cb_polarity(kas_event_t*) {
    ctl->set_mil1553_polarity(bus, static_cast<std::uint8_t>(polarity->get_selected()), true);
}

void kel_decode_1553::cb_block_ctrl(kas_event_t*) {
    ctl->set_mil1553_block_ctrl(bus, static_cast<std::uint8_t>(block_ctrl->get_selected()), true);
}

void kel_decode_1553::cb_type(kas_event_t*) {
    ctl->set_mil1553_type(bus, static_cast<std::uint8_t>(type->get_selected()), true);
}
