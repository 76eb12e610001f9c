#include "ui/10_3_inch/decode/kel_decode_i3c.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

#include <cstdio>

kel_decode_i3c::kel_decode_i3c(kel_obj* parent) : kel_decode_page(parent, "DECODE_I3C") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    source0 = make_source(0, 160, true, 0, 10, 0);
    const int16_t right = static_cast<int16_t>(source0->get_x() + 420);
    level0 = make_level(1, 0, 0, 160, right, source0->get_y());
    source1 = make_source(2, 160, true, 1, source0->get_x(), below(source0, 20));
    level1 = make_level(3, 1, 0, 160, right, source1->get_y());
    mode = make_choice(4, 0, source1->get_x(), below(source1, 20));
    ctl->bind_i3c_mode(bus, mode);
    mode->add_event(get_event_update(), this, &kel_decode_i3c::cb_refresh);
    mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_i3c::cb_mode);
    refresh();
}

void kel_decode_i3c::refresh() {
    if (ctl && mode)
        mode->set_selected(ctl->get_i3c_mode(bus));
}

// Quiet store: only this box shows the mode.
void kel_decode_i3c::cb_mode(kas_event_t*) {
    ctl->set_i3c_mode(bus, static_cast<std::uint8_t>(mode->get_selected()), false);
}
