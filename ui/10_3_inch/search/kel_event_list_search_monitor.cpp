#include "ui/10_3_inch/search/kel_event_list_search_monitor.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/decode/DecodeControl.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/search/kel_event_list_block_search.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/search/kel_search_control.h"
#include "ui/10_3_inch/search/kel_search_save_monitor.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/search/search_ui_links.h"

namespace {
DecodeControl* decode() { return DecodeControl::instance(); }
bool switch_on() {
    DecodeControl* d = decode();
    return d && d->get_event_list_switch(SEARCH_BUS) != 0;
}
int search_type() {
    kel_search_control* c = kel_search_control::instance();
    return c ? c->get_search_type() : 0;
}
} // namespace

kel_event_list_search_monitor::kel_event_list_search_monitor() {
    save_monitor = new kel_search_save_monitor();
    if (DecodeControl* d = decode())
        d->bind_event_list_switch(SEARCH_BUS, this);
    if (kel_search_control* c = kel_search_control::instance())
        c->bind_search_type(this);
    set_lv_obj(lv_obj_create(gScreen()->obj), false, false);
    set_hidden(true);
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    add_event(get_event_update(), this, &kel_event_list_search_monitor::cb_update);
    last_switch = switch_on();
    last_type = search_type();
    apply();
}

kel_event_list_search_monitor::~kel_event_list_search_monitor() { pending.cancel(); }

void kel_event_list_search_monitor::close_list() {
    if (!list)
        return;
    kel_event_list_block_search* l = list;
    list = nullptr;
    list_obj = nullptr; // closed here: the switch stays as it is
    l->close();
}

void kel_event_list_search_monitor::apply() {
    if (!switch_on()) {
        close_list();
        return;
    }
    close_list();
    if (DecodeControl* d = decode())
        d->set_event_list_switch(SEARCH_BUS, DECODE_ON, false);
    if (search_scan_running())
        return;
    list = new kel_event_list_block_search();
    list_obj = list->obj;
    list->add_event(LV_EVENT_DELETE, this, &kel_event_list_search_monitor::cb_list_delete);
}

void kel_event_list_search_monitor::monitor_update() {
    const bool on = switch_on();
    const int type = search_type();
    if (on == last_switch && type == last_type) {
        if (search_scan_running())
            pending.request();
        else if (on && !list)
            pending.request();
        return;
    }
    last_switch = on;
    last_type = type;
    pending.request();
}

void kel_event_list_search_monitor::cb_list_delete(kas_event_t* e) {
    if (!list_obj || lv_event_get_target(e) != list_obj)
        return;
    // The user closed the dock window: the event list is off.
    list = nullptr;
    list_obj = nullptr;
    if (DecodeControl* d = decode())
        d->set_event_list_switch(SEARCH_BUS, DECODE_OFF, false);
}
