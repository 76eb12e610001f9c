#include "ui/10_3_inch/decode/kel_language_update.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"

namespace {
kel_language_update* g_relay = nullptr;
}

kel_language_update& kel_language_update::instance() {
    if (!g_relay)
        g_relay = new kel_language_update(); // destroyed with its object
    return *g_relay;
}

kel_language_update::kel_language_update() {
    lv_obj_t* o = lv_obj_create(lv_disp_get_scr_act(lv_disp_get_default()));
    if (o)
        lv_obj_add_flag(o, LV_OBJ_FLAG_HIDDEN);
    set_lv_obj(o, false, false);
    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_language_update::on_update);
}

kel_language_update::~kel_language_update() {
    if (g_relay == this)
        g_relay = nullptr;
}

void kel_language_update::on_update(kas_event_t*) {
    if (lv_obj_t* screen = lv_disp_get_scr_act(lv_disp_get_default()))
        lv_event_send(screen, LV_EVENT_VALUE_CHANGED, nullptr);
}
