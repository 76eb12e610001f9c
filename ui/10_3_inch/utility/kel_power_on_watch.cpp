#include "ui/10_3_inch/utility/kel_power_on_watch.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "core/utils/power_control.h"
#include "data/language/utility_basic_control.h"

kel_power_on_watch::kel_power_on_watch(kel_obj* parent) {
    set_lv_obj(lv_obj_create(parent->obj), false, false);
    set_hidden(true);
    add_event(get_event_update(), this, &kel_power_on_watch::cb_update);
    utility_basic_control::instance().bind_power_on_status(this);
}

kel_power_on_watch::~kel_power_on_watch() = default;

void kel_power_on_watch::cb_update(kas_event_t*) {
    PowerControl::instance().set_power_on_mode(utility_basic_control::instance().get_power_on_status());
}
