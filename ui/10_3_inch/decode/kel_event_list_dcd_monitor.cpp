#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/decode/DecodeControl.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_1553b.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_1_wire.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_arinc429.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_can.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_can_fd.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_can_xl.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_flexray.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_i2c.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_i2s.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_i3c.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_lin.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_manchester.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_sent.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_spi.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_tdm.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {

std::array<event_list_factory, EVENT_LIST_SLOTS>& factories() {
    static std::array<event_list_factory, EVENT_LIST_SLOTS> f{};
    return f;
}

template <class List>
kel_event_list_decode* make_list(std::uint8_t bus) {
    return new List(bus);
}

constexpr int kI2sTdmFormat = 3;

DecodeControl* control() { return DecodeControl::instance(); }

} // namespace

void register_event_list(int slot, event_list_factory make) {
    if (slot >= 0 && slot < EVENT_LIST_SLOTS)
        factories()[static_cast<std::size_t>(slot)] = make;
}

event_list_factory event_list_factory_for(int type, int i2s_format) {
    if (type == DECODE_TYPE_I2S && i2s_format == kI2sTdmFormat)
        return factories()[EVENT_LIST_TDM_SLOT];
    return type >= 0 && type < EVENT_LIST_TDM_SLOT ? factories()[static_cast<std::size_t>(type)] : nullptr;
}

void register_event_list_classes() {
    register_event_list(DECODE_TYPE_UART, make_list<kel_event_list_dcd_uart>);
    register_event_list(DECODE_TYPE_I2C, make_list<kel_event_list_dcd_i2c>);
    register_event_list(DECODE_TYPE_SPI, make_list<kel_event_list_dcd_spi>);
    register_event_list(DECODE_TYPE_CAN, make_list<kel_event_list_dcd_can>);
    register_event_list(DECODE_TYPE_CAN_FD, make_list<kel_event_list_dcd_can_fd>);
    register_event_list(DECODE_TYPE_LIN, make_list<kel_event_list_dcd_lin>);
    register_event_list(DECODE_TYPE_FLEXRAY, make_list<kel_event_list_dcd_flexray>);
    register_event_list(DECODE_TYPE_I2S, make_list<kel_event_list_dcd_i2s>);
    register_event_list(EVENT_LIST_TDM_SLOT, make_list<kel_event_list_dcd_tdm>);
    register_event_list(DECODE_TYPE_MIL1553, make_list<kel_event_list_dcd_1553b>);
    register_event_list(DECODE_TYPE_MANCHESTER, make_list<kel_event_list_dcd_manchester>);
    register_event_list(DECODE_TYPE_SENT, make_list<kel_event_list_dcd_sent>);
    register_event_list(DECODE_TYPE_ARINC429, make_list<kel_event_list_dcd_arinc429>);
    register_event_list(DECODE_TYPE_1WIRE, make_list<kel_event_list_dcd_1_wire>);
    register_event_list(DECODE_TYPE_I3C, make_list<kel_event_list_dcd_i3c>);
    register_event_list(DECODE_TYPE_CAN_XL, make_list<kel_event_list_dcd_can_xl>);
}

std::function<bool()>& event_list_scan_running() {
    static std::function<bool()> f = [] { return AcquireSystem::is_scan_running(); };
    return f;
}

namespace {
bool scan_running() {
    auto& f = event_list_scan_running();
    return f && f();
}
} // namespace

std::array<kel_event_list_decode*, 4>& event_list_windows() {
    static std::array<kel_event_list_decode*, 4> w{};
    return w;
}

kel_event_list_dcd_monitor::kel_event_list_dcd_monitor() {
    DecodeControl* c = control();
    for (int bus = 0; bus < 4; ++bus) {
        event_list_windows()[static_cast<std::size_t>(bus)] = nullptr;
        if (!c)
            continue;
        c->bind_event_list_switch(bus, this);
        c->bind_decode_type(bus, this);
        c->bind_i2s_format(bus, this);
        entry& e = snapshot[static_cast<std::size_t>(bus)];
        e.on = c->get_event_list_switch(bus) != 0;
        e.type = static_cast<std::uint8_t>(c->get_decode_type(bus));
        e.i2s_format = c->get_i2s_format(bus);
    }
    lv_obj_t* o = lv_obj_create(gScreen()->obj);
    set_lv_obj(o, false, false);
    set_hidden(true);
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    add_event(get_event_update(), this, &kel_event_list_dcd_monitor::cb_update);
    check_lists();
}

kel_event_list_dcd_monitor::~kel_event_list_dcd_monitor() { pending.cancel(); }

void kel_event_list_dcd_monitor::check_lists() {
    DecodeControl* c = control();
    if (!c)
        return;
    bool needed = false;
    for (int bus = 0; bus < 4; ++bus) {
        entry& e = snapshot[static_cast<std::size_t>(bus)];
        const std::uint8_t on = c->get_event_list_switch(bus) != 0;
        const auto type = static_cast<std::uint8_t>(c->get_decode_type(bus));
        if (on != e.on || type != e.type) {
            e.on = on;
            e.type = type;
            needed = true;
            continue;
        }
        if (type == DECODE_TYPE_I2S) {
            const std::uint8_t format = c->get_i2s_format(bus);
            if (format != e.i2s_format) {
                e.i2s_format = format;
                needed = true;
            }
        }
        if (scan_running())
            needed = true;
        else if (on && !event_list_windows()[static_cast<std::size_t>(bus)])
            needed = true;
    }
    if (needed)
        pending.request();
}

void kel_event_list_dcd_monitor::close_window(int bus) {
    kel_event_list_decode*& w = event_list_windows()[static_cast<std::size_t>(bus)];
    if (!w)
        return;
    kel_event_list_decode* open = w;
    w = nullptr;
    open->close(); // the deletion handler turns the switch off
    window_objs[static_cast<std::size_t>(bus)] = nullptr;
}

void kel_event_list_dcd_monitor::update_event_list() {
    DecodeControl* c = control();
    if (!c)
        return;
    for (int bus = 0; bus < 4; ++bus) {
        const bool on = c->get_event_list_switch(bus) != 0;
        const int type = c->get_decode_type(bus);
        if (!on) {
            close_window(bus);
            continue;
        }
        close_window(bus);
        c->set_event_list_switch(bus, DECODE_ON, false);
        kel_event_list_decode* w = nullptr;
        if (!scan_running())
            if (event_list_factory make = event_list_factory_for(type, c->get_i2s_format(bus)))
                w = make(static_cast<std::uint8_t>(bus));
        event_list_windows()[static_cast<std::size_t>(bus)] = w;
        if (w && w->obj) {
            window_objs[static_cast<std::size_t>(bus)] = w->obj;
            w->add_event(LV_EVENT_DELETE, this, &kel_event_list_dcd_monitor::cb_event_list_dcd_del);
        }
    }
}

void kel_event_list_dcd_monitor::cb_event_list_dcd_del(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    for (int bus = 0; bus < 4; ++bus) {
        auto i = static_cast<std::size_t>(bus);
        if (!target || window_objs[i] != target)
            continue;
        window_objs[i] = nullptr;
        event_list_windows()[i] = nullptr;
        if (DecodeControl* c = control())
            c->set_event_list_switch(bus, DECODE_OFF, false);
        return;
    }
}
