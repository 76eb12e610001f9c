#include "ui/10_3_inch/decode/kel_decode_i2c.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

#include <cstdio>

kel_decode_i2c::kel_decode_i2c(kel_obj* parent) : kel_decode_page(parent, "DECODE_I2C") {
    if (!controller_ready())
        return;
    scl = make_source(0, 160, true, 0, 10, 0);
    scl_level = make_level(1, 0, 0, 160, 400, scl->get_y());
    sda = make_source(2, 160, true, 1, 10, below(scl, 20));
    sda_level = make_level(3, 1, 0, 160, 400, sda->get_y());
    const std::vector<const char*> o = item_options(4);
    address_width = new kel_one_check_box(this, item_caption(4), static_cast<int>(o.size()), o.data(), 0, 0);
    address_width->set_btn_width(80);
    address_width->set_pos(10, below(sda, 20));

    for (int b = 0; b < 4; ++b)
        ctl->bind_i2c_direction(b, address_width);
    ctl->bind_decode_bus_id(this);
    add_event(get_event_update(), this, &kel_decode_i2c::cb_refresh);
    address_width->add_event(get_event_update(), this, &kel_decode_i2c::cb_refresh);
    address_width->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_i2c::cb_address_width);
    refresh();
}

void kel_decode_i2c::refresh() {
    if (ctl && address_width)
        address_width->set_selected(ctl->get_i2c_direction(edited_bus()));
}

void kel_decode_i2c::cb_address_width(kas_event_t*) {
    ctl->set_i2c_direction(edited_bus(), static_cast<eI2cOptDirection>(address_width->get_selected()), false);
}
