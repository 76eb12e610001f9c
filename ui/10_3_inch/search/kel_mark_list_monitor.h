#pragma once
// The hidden watcher of "mark_list_switch": the mark list window exists exactly while the switch
// is on. A list closed by its own close button turns the switch off without a notification, so
// nothing reopens it. Notifications arrive with the cell lock held; the window is opened and
// closed at the UI timer's next pass (kel_deferred). UI thread only.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_event_list_mark;

class kel_mark_list_monitor : public kel_widget {
public:
    kel_mark_list_monitor();
    ~kel_mark_list_monitor() override;

    void apply();

    kel_event_list_mark* list = nullptr;

private:
    void cb_update(kas_event_t*) { pending.request(); }
    void cb_list_delete(kas_event_t*);
    lv_obj_t* list_obj = nullptr;
    kel_deferred pending{this, [this] { apply(); }};
};
