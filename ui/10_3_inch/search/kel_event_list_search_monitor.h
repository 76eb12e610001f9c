#pragma once
// The hidden object of the main screen that keeps the search event list in step with bus 4's
// event-list switch and the search type: the list exists while the switch is on and the
// acquisition is not scanning, is made anew for a new type, and a list the user closes turns
// the switch off. It also makes the search export monitor.
//
// Updates arrive with the cell lock held; opening and closing the list waits for the UI
// timer's next pass (kel_deferred). UI thread only.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_obj.h"

#include <cstdint>

class kel_event_list_block_search;
class kel_search_save_monitor;

class kel_event_list_search_monitor : public kel_obj {
public:
    kel_event_list_search_monitor();
    ~kel_event_list_search_monitor() override;

    void monitor_update();
    void apply();

    kel_event_list_block_search* list = nullptr;
    kel_search_save_monitor* save_monitor = nullptr;
    bool last_switch = false;
    int last_type = 0;

private:
    void close_list();
    void cb_update(kas_event_t*) { monitor_update(); }
    void cb_list_delete(kas_event_t*);
    lv_obj_t* list_obj = nullptr;
    kel_deferred pending{this, [this] { apply(); }};
};
