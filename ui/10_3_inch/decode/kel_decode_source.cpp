#include "ui/10_3_inch/decode/kel_decode_source.h"

#include "plugins/decode/DecodeControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kLastLine = 18;
DecodeControl* control() { return DecodeControl::instance(); }
} // namespace

kel_decode_source::kel_decode_source(kel_obj* parent, const char* caption, bool digital, int l, bool extra)
    : kel_decode_source(parent, caption, 120, digital, l, extra) {}

kel_decode_source::kel_decode_source(kel_obj* parent, const char* caption, std::uint16_t width, bool digital, int l,
                                     bool extra)
    : kel_source(parent, caption, digital, extra, 0, width, 0),
      line(static_cast<std::int16_t>(l >= 0 && l <= kLastLine ? l : 0)), digital_allowed(digital ? 1 : 0) {
    init();
}

void kel_decode_source::init() {
    DecodeControl* c = control();
    if (!c)
        return;
    bus = c->get_active_bus_id();
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_source::cb_changed);
    add_event(get_event_update(), this, &kel_decode_source::cb_src_update);
    for (int b = 0; b <= 4; ++b)
        c->bind_decode_src(b, this);
    set_selected(c->get_decode_src(bus, line));
    if (!digital_allowed) {
        std::uint8_t s = c->get_decode_src(bus, line);
        if (s > DECODE_SRC_LAST_ANALOG)
            s = 0;
        c->set_decode_src(bus, line, s, true);
        set_selected(s);
    }
}

void kel_decode_source::cb_changed(kas_event_t*) {
    DecodeControl* c = control();
    if (!c)
        return;
    const int i = get_selected();
    bus = c->get_active_bus_id();
    c->set_decode_src(bus, line, static_cast<std::uint8_t>(i), true);
    set_selected(i);
}

void kel_decode_source::cb_src_update(kas_event_t*) {
    DecodeControl* c = control();
    if (!c)
        return;
    bus = c->get_active_bus_id();
    set_selected(c->get_decode_src(bus, line));
}
