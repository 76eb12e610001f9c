#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"

#include "data/language/GestureAimModel.h"
#include "ui/10_3_inch/toolbar/app_table.h"
#include "toolkit/lvgl.h"

kel_toolbar_out_btn::kel_toolbar_out_btn(kel_obj* parent, int id) : kel_app_btn(parent, id, app_img_toolbar[id]) {
    if (id == kAreaDrawApp) {
        follow_area_draw(area_draw_toolbar_on);
        add_event(LV_EVENT_VALUE_CHANGED, this, &kel_toolbar_out_btn::cb_area_draw);
    } else {
        add_event(LV_EVENT_CLICKED, this, &kel_toolbar_out_btn::cb_click);
    }
}

void kel_toolbar_out_btn::cb_click(kas_event_t*) { run_app_action(app_id); }

void kel_toolbar_out_btn::cb_area_draw(kas_event_t*) {
    // A refused switch-on stores "off" with notification: every area-drawing button follows.
    GestureAimModel::set_gesture_aim(GestureAimModel::instance(), is_checked() ? GESTURE_AIM_ON : GESTURE_AIM_OFF);
}
