#include "ui/10_3_inch/search/kel_mark_list_monitor.h"

#include "plugins/navigation/MarkControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/search/kel_event_list_mark.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

kel_mark_list_monitor::kel_mark_list_monitor() : kel_widget(gScreen()) {
    set_hidden(true);
    MarkControl::instance().bind("mark_list_switch", this);
    add_event(get_event_update(), this, &kel_mark_list_monitor::cb_update);
}

kel_mark_list_monitor::~kel_mark_list_monitor() { pending.cancel(); }

void kel_mark_list_monitor::apply() {
    const bool on = MarkControl::instance().get_mark_list_switch() != 0;
    if (on && !list) {
        list = new kel_event_list_mark();
        list_obj = list->obj;
        list->add_event(LV_EVENT_DELETE, this, &kel_mark_list_monitor::cb_list_delete);
    } else if (!on && list) {
        kel_event_list_mark* l = list;
        list = nullptr;
        list_obj = nullptr;
        l->close();
    }
}

void kel_mark_list_monitor::cb_list_delete(kas_event_t* e) {
    if (!list_obj || lv_event_get_target(e) != list_obj)
        return;
    list = nullptr;
    list_obj = nullptr;
    MarkControl::instance().set_mark_list_switch(0, false);
}
