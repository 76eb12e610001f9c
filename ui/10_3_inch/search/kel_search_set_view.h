#pragma once
// The "SEARCH" window: the search type, the search and event-list switches of decode bus 4, the
// condition view of the current type in a scrolling container, the copies between search and
// trigger, and the buttons that open the search export and the navigation windows. It holds no
// search state: every control shows its cell and follows it. At most one exists. UI thread only.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_img;
class kel_search_view;
class kel_switch;
class kel_widget;

class kel_search_set_view : public kel_window {
public:
    // Closes the open window (null), else opens one centred on the screen.
    static kel_search_set_view* new_del_instance(kel_obj* parent);
    static kel_search_set_view* instance;

    explicit kel_search_set_view(kel_obj* parent);
    ~kel_search_set_view() override;
    void on_help() override;

    // Replaces the condition view by that of the current "search_type" (none above 10).
    void rebuild_type_view();
    // The switches' and the export button's states from the cells and the run state.
    void refresh_state();

    kel_drop_btn_title* type_btn = nullptr;
    kel_switch* search_switch = nullptr;
    kel_switch* list_switch = nullptr;
    kel_img* separators[2] = {};
    kel_widget* view_cont = nullptr;
    kel_btn* to_trigger_btn = nullptr;
    kel_btn* from_trigger_btn = nullptr;
    kel_btn* export_btn = nullptr;
    kel_btn* navigation_btn = nullptr;
    kel_search_view* type_view = nullptr;

private:
    void on_instance_delete(kas_event_t*);
    void cb_type(kas_event_t*);
    void cb_type_update(kas_event_t*);
    void cb_search_switch(kas_event_t*);
    void cb_list_switch(kas_event_t*);
    void cb_switch_update(kas_event_t*) { refresh_state(); }
    void cb_window_update(kas_event_t*) { refresh_state(); }
    void cb_to_trigger(kas_event_t*);
    void cb_from_trigger(kas_event_t*);
    void cb_export(kas_event_t*);
    void cb_navigation(kas_event_t*);

    int shown_type = -1;
    // The view is rebuilt after the update delivery that announced the new type: building binds
    // cells, which that delivery's lock does not allow.
    kel_deferred rebuild{this, [this] { rebuild_type_view(); }};
};
